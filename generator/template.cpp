#include "generator/template.h"

#include "generator/escape.h"

#include <optional>
#include <vector>

namespace tindlewick {
namespace {

using TextEscaper = void (*)(std::string&, std::string_view);

// The escaper of a context that takes text; nullptr for numbers and markup.
TextEscaper textEscaperOf(SlotContext context) {
    switch (context) {
    case SlotContext::Text:
        return [](std::string& out, std::string_view text) { AppendHtmlText(out, text, LineBreaks::Exact); };
    case SlotContext::Lines:
        return
            [](std::string& out, std::string_view text) { AppendHtmlText(out, text, LineBreaks::AsNewline); };
    case SlotContext::Attribute:
        return AppendMarkupAttribute;
    case SlotContext::Url:
        return AppendUrlAttribute;
    case SlotContext::JsString:
        return [](std::string& out, std::string_view text) { AppendJsString(out, text, LineBreaks::Exact); };
    case SlotContext::CssValue:
        return AppendCssValue;
    case SlotContext::Number:
    case SlotContext::Markup:
        return nullptr;
    }
    return nullptr;
}

// The value escaped for its context, or false where the value is not of the kind the context takes.
bool appendEscaped(std::string& out, SlotContext context, const SlotValue& slot) {
    if (const TextEscaper escape = textEscaperOf(context)) {
        const auto* text = std::get_if<std::string_view>(&slot.value);
        if (text)
            escape(out, *text);
        return text != nullptr;
    }
    if (const auto* number = std::get_if<double>(&slot.value); number && context == SlotContext::Number) {
        AppendJsNumber(out, *number);
        return true;
    }
    if (const auto* markup = std::get_if<Markup>(&slot.value); markup && context == SlotContext::Markup) {
        out += markup->text();
        return true;
    }
    return false;
}

// The blanks that begin the line `out` ends in, when nothing else stands on it yet; nullopt otherwise.
std::optional<std::size_t> lineIndent(const std::string& out) {
    const std::size_t start = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    if (out.find_first_not_of(' ', start) != std::string::npos)
        return std::nullopt;
    return out.size() - start;
}

// Markup that stands alone on its line takes the line's place: each of its lines indented as the slot is
// (blank lines left blank) and ended, and no line at all when it is empty. `out` ends in the slot's
// indentation, which goes.
void appendStandalone(std::string& out, std::size_t indent, std::string_view markup) {
    out.resize(out.size() - indent);
    while (!markup.empty()) {
        const std::size_t end = markup.find('\n');
        const std::string_view line =
            markup.substr(0, end == std::string_view::npos ? markup.size() : end + 1);
        if (line != "\r\n" && line != "\n")
            out.append(indent, ' ');
        out += line;
        markup.remove_prefix(line.size());
    }
    if (!out.empty() && !out.ends_with('\n'))
        out += "\r\n";
}

} // namespace

std::variant<Markup, TemplateFault> TryFillTemplate(std::string_view text,
                                                    std::initializer_list<SlotValue> values) {
    std::vector<bool> used(values.size(), false);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = std::min(text.find("{{", i), text.size());
        for (; i < at; ++i) {
            if (text[i] == '\n')
                out += '\r';
            out += text[i];
        }
        if (at == text.size())
            break;
        const auto parsed = ParseSlot(text, at);
        if (const auto* fault = std::get_if<TemplateFault>(&parsed))
            return *fault;
        const ParsedSlot& slot = std::get<ParsedSlot>(parsed);
        std::size_t index = 0;
        for (const SlotValue& value : values) {
            if (value.name == slot.name)
                break;
            ++index;
        }
        if (index == values.size())
            return TemplateFault{TemplateFault::Kind::NoValue, text.substr(at, slot.end - at)};
        const auto* markup = std::get_if<Markup>(&values.begin()[index].value);
        const std::optional<std::size_t> indent = lineIndent(out);
        if (markup && slot.context == SlotContext::Markup && indent && slot.end < text.size() &&
            text[slot.end] == '\n') {
            appendStandalone(out, *indent, markup->text());
            used[index] = true;
            i = slot.end + 1; // the markup ends the line itself
            continue;
        }
        if (!appendEscaped(out, slot.context, values.begin()[index]))
            return TemplateFault{TemplateFault::Kind::WrongValue, text.substr(at, slot.end - at)};
        used[index] = true;
        i = slot.end;
    }
    for (std::size_t k = 0; k < used.size(); ++k)
        if (!used[k])
            return TemplateFault{TemplateFault::Kind::UnusedValue, values.begin()[k].name};
    return Markup(std::move(out));
}

Markup FillTemplate(std::string_view text, std::initializer_list<SlotValue> values) {
    auto filled = TryFillTemplate(text, values);
    if (auto* fault = std::get_if<TemplateFault>(&filled))
        throw std::logic_error("a template and its values do not match at " + std::string(fault->slot));
    return std::get<Markup>(std::move(filled));
}

} // namespace tindlewick
