// The modern box's templates (generator/templates/, built into the core by embed.cmake) and the one way
// they are filled. A slot names its value and the context it lands in, {{name|context}}, so the template,
// not the caller, chooses how the value is escaped:
//   text    HTML text, line breaks kept as references (AppendHtmlText, Exact)
//   lines   HTML text, each line break a line end (AppendHtmlText, AsNewline)
//   attr    a quoted attribute value, < and > as references too (AppendMarkupAttribute)
//   url     an address in a quoted attribute value: http, https, mailto or a path from the site's top,
//           anything else written as kUnsafeUrlPlaceholder (AppendUrlAttribute)
//   js      a JavaScript string literal's contents (AppendJsString, Exact)
//   css     a value in a CSS declaration (AppendCssValue)
//   number  a number in a script (AppendJsNumber)
//   markup  a filled template, placed as it is
// A markup slot alone on its line (blanks before it) takes the whole line: the markup's lines are indented
// as the slot is, and markup that is empty leaves no line behind, so that code written only for some
// settings sits in its place as if typed there.
// Filling is strict: a slot without a value, a value without a slot, a value of the wrong kind for its
// context or a malformed slot is a fault of this program, never an empty text.
#pragma once

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tindlewick {

struct SlotValue;

struct TemplateFault {
    enum class Kind {
        UnclosedSlot,   // "{{" without "}}"
        NoContext,      // {{name}}
        UnknownContext, // {{name|nothing-we-know}}
        BadName,        // {{}} or a name that is not letters and digits
        NoValue,        // a slot no value fills
        UnusedValue,    // a value no slot takes
        WrongValue,     // a number given for text, text for markup...
    };
    Kind kind;
    std::string_view slot; // the slot as written, or the value's name (in the template or the caller's text)
    friend bool operator==(const TemplateFault&, const TemplateFault&) = default;
};

// Text that is already markup (or script, or style): a filled template, or fixed text of this program.
class Markup {
  public:
    Markup() = default;
    // Fixed text written in this program's source; never a setting.
    template <std::size_t N> static Markup Fixed(const char (&text)[N]) {
        return Markup(std::string(text, N - 1));
    }
    // A snippet this generator built earlier (the preview page lays out the three snippets).
    static Markup Built(std::string snippet) { return Markup(std::move(snippet)); }

    const std::string& text() const { return m_text; }
    std::string release() { return std::move(m_text); }
    Markup& operator+=(const Markup& more) {
        m_text += more.m_text;
        return *this;
    }
    friend Markup operator+(Markup markup, const Markup& more) {
        markup += more;
        return markup;
    }

  private:
    friend std::variant<Markup, TemplateFault> TryFillTemplate(std::string_view text,
                                                               std::initializer_list<SlotValue> values);
    explicit Markup(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

struct SlotValue {
    std::string_view name;
    std::variant<std::string_view, double, Markup> value; // text, a number, or markup, as the context takes
};

// The first fault of the template's own syntax, if any; constant, so a malformed template fails the build.
constexpr std::optional<TemplateFault> TemplateSyntaxFault(std::string_view text);

// The template with every slot filled and every LF written as CR+LF, or what is wrong.
std::variant<Markup, TemplateFault> TryFillTemplate(std::string_view text,
                                                    std::initializer_list<SlotValue> values);

// The same for the program's own templates, whose every fill the tests run: a fault throws
// std::logic_error naming it.
Markup FillTemplate(std::string_view text, std::initializer_list<SlotValue> values);

// ---------------------------------------------------------------------------------------------------

enum class SlotContext { Text, Lines, Attribute, Url, JsString, CssValue, Number, Markup };

constexpr std::optional<SlotContext> SlotContextNamed(std::string_view name) {
    constexpr std::pair<std::string_view, SlotContext> kContexts[] = {
        {"text", SlotContext::Text},     {"lines", SlotContext::Lines},   {"attr", SlotContext::Attribute},
        {"url", SlotContext::Url},       {"js", SlotContext::JsString},   {"css", SlotContext::CssValue},
        {"number", SlotContext::Number}, {"markup", SlotContext::Markup},
    };
    for (const auto& [contextName, context] : kContexts)
        if (contextName == name)
            return context;
    return std::nullopt;
}

struct ParsedSlot {
    std::string_view name;
    SlotContext context;
    std::size_t end; // the index after "}}"
};

// The slot that starts with "{{" at text[at], or its fault.
constexpr std::variant<ParsedSlot, TemplateFault> ParseSlot(std::string_view text, std::size_t at) {
    const std::size_t close = text.find("}}", at + 2);
    const std::size_t lineEnd = text.find('\n', at);
    if (close == std::string_view::npos || close > lineEnd)
        return TemplateFault{TemplateFault::Kind::UnclosedSlot, text.substr(at, lineEnd - at)};
    const std::string_view inside = text.substr(at + 2, close - at - 2);
    const std::string_view written = text.substr(at, close + 2 - at);
    const std::size_t bar = inside.find('|');
    if (bar == std::string_view::npos)
        return TemplateFault{TemplateFault::Kind::NoContext, written};
    const std::string_view name = inside.substr(0, bar);
    bool wellNamed = !name.empty();
    for (const char c : name)
        wellNamed = wellNamed && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (!wellNamed)
        return TemplateFault{TemplateFault::Kind::BadName, written};
    const std::optional<SlotContext> context = SlotContextNamed(inside.substr(bar + 1));
    if (!context)
        return TemplateFault{TemplateFault::Kind::UnknownContext, written};
    return ParsedSlot{name, *context, close + 2};
}

constexpr std::optional<TemplateFault> TemplateSyntaxFault(std::string_view text) {
    for (std::size_t at = text.find("{{"); at != std::string_view::npos;) {
        const auto slot = ParseSlot(text, at);
        if (const auto* fault = std::get_if<TemplateFault>(&slot))
            return *fault;
        at = text.find("{{", std::get<ParsedSlot>(slot).end);
    }
    return std::nullopt;
}

} // namespace tindlewick
