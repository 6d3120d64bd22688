#include "generator/modern.h"

#include "generator/ascii_text.h"
#include "generator/css_color.h"
#include "generator/escape.h"
#include "generator/hex.h"
#include "generator/milliseconds.h"
#include "generator/modern_templates.h"
#include "generator/web_address.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace tindlewick {
namespace {

constexpr int kLargestExitSensitivity = 200;

struct Slot {
    std::string_view name;
    std::string value;
};

// Copies a template with CR+LF line ends, putting each slot's value where {{name}} stands.
void appendTemplate(std::string& out, std::string_view text, std::initializer_list<Slot> slots) {
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "{{") == 0) {
            const std::size_t end = text.find("}}", i);
            const std::string_view name = text.substr(i + 2, end - i - 2);
            for (const Slot& slot : slots)
                if (slot.name == name)
                    out += slot.value;
            i = end + 2;
        } else {
            if (text[i] == '\n')
                out += '\r';
            out += text[i++];
        }
    }
}

template <typename Append, typename... Args>
std::string escaped(Append append, std::string_view text, Args... args) {
    std::string out;
    append(out, text, args...);
    return out;
}

// An attribute value; < and > are written as references too, so no tag-like text stands in the markup
// even inside quotes.
std::string attribute(std::string_view text) {
    std::string out;
    for (const char c : escaped(AppendHtmlAttribute, text))
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// The blanks are worded apart from the rest, as they are the likeliest slip in a pasted address.
std::optional<Problem> actionProblem(std::string_view action) {
    if (action.empty())
        return std::nullopt;
    if (action.find(' ') != std::string_view::npos || HasControlCharacters(action))
        return Problem{Problem::Kind::ActionHasBlanks, std::string(action), {}};
    if (!IsWebAddress(action))
        return Problem{Problem::Kind::ActionNotWebAddress, std::string(action), {}};
    return std::nullopt;
}

void checkFields(const ModernOptions& modern, std::vector<Problem>& problems) {
    if (modern.emailField.empty())
        problems.push_back({Problem::Kind::EmailFieldNameEmpty, {}, {}});
    else if (HasControlCharacters(modern.emailField))
        problems.push_back({Problem::Kind::FieldNameHasControls, modern.emailField, {}});
    for (const HiddenField& field : modern.hiddenFields) {
        if (field.name.empty())
            problems.push_back({Problem::Kind::HiddenFieldNameEmpty, {}, field.value});
        else if (HasControlCharacters(field.name))
            problems.push_back({Problem::Kind::FieldNameHasControls, field.name, {}});
    }
}

// The colour as written into the style sheet; a refused one is left to the default look.
std::string colorText(const std::string& typed, std::string_view fallback) {
    if (!ParseCssColor(typed))
        return std::string(fallback);
    return std::string(Trimmed(typed));
}

std::string textColorOn(const std::string& typed, std::string_view fallback) {
    const std::optional<CssColor> color = ParseCssColor(typed);
    return !color || DarkTextReads(*color) ? std::string(fallback) : "#FFFFFF";
}

std::string styleSheet(const PopupSettings& s) {
    std::string out;
    appendTemplate(out, modern::kStyleSheet,
                   {{"color", colorText(s.intDColor, "#CCCCCC")},
                    {"textColor", textColorOn(s.intDColor, "#000000")},
                    {"hoverColor", colorText(s.intMColor, "#FF0000")},
                    {"hoverTextColor", textColorOn(s.intMColor, "#000000")}});
    return out;
}

// A form's action must be a valid URL, and the mailto: escapers leave what browsers encode themselves (blanks
// inside a subject, | ^ [ ] ...) as it is: every other ASCII character a URL may not hold is percent-encoded.
std::string validUrl(std::string_view url) {
    constexpr std::string_view kUrlPunctuation = "!$%&'()*+,-./:;=?@_~";
    std::string out;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (byte >= 0x80 || alphanumeric || kUrlPunctuation.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            AppendHexByte(out, byte);
        }
    }
    return out;
}

// Without a provider, the form mails the address like the classic style does.
std::string formAction(const PopupSettings& s) {
    if (!s.modern.action.empty())
        return actionProblem(s.modern.action) ? std::string() : attribute(s.modern.action);
    std::string mailto = "mailto:";
    AppendMailtoAddress(mailto, s.strEmail);
    mailto += "?subject=";
    AppendMailtoSubject(mailto, s.strSubject);
    return attribute(validUrl(mailto));
}

std::string_view triggerName(PopupTrigger trigger) {
    return trigger == PopupTrigger::Entry ? "entry" : trigger == PopupTrigger::Exit ? "exit" : "both";
}

std::string_view frequencyName(PopupFrequency frequency) {
    return frequency == PopupFrequency::EveryTime        ? "every-time"
           : frequency == PopupFrequency::OncePerSession ? "once-per-session"
                                                         : "weekly";
}

std::string millisecondsText(double seconds) {
    std::string text = MillisecondText(seconds * 1000);
    return text.front() == ' ' ? text.substr(1) : text;
}

void appendBox(std::string& out, const PopupSettings& s) {
    const std::string caption = escaped(AppendHtmlText, s.strButtonText, LineBreaks::Exact);
    const bool provider = !s.modern.action.empty();
    appendTemplate(out, modern::kBoxStart,
                   {{"caption", caption},
                    {"message", escaped(AppendHtmlText, s.strMessage, LineBreaks::AsNewline)},
                    {"action", formAction(s)},
                    {"formTarget", provider ? " target=\"tindlewick-frame\"" : " enctype=\"text/plain\""},
                    {"emailField", attribute(s.modern.emailField)}});
    for (const HiddenField& field : s.modern.hiddenFields)
        appendTemplate(out, modern::kHiddenField,
                       {{"name", attribute(field.name)}, {"value", attribute(field.value)}});
    appendTemplate(out, modern::kBoxEnd, {{"caption", caption}});
    if (provider)
        appendTemplate(out, modern::kProviderFrame, {});
}

void appendScript(std::string& out, const PopupSettings& s) {
    const int sensitivity = std::clamp(s.modern.exitSensitivity, 0, kLargestExitSensitivity);
    appendTemplate(out, modern::kScript,
                   {{"trigger", std::string(triggerName(s.trigger))},
                    {"frequency", std::string(frequencyName(s.frequency))},
                    {"delay", millisecondsText(s.intTime)},
                    {"exitSensitivity", std::to_string(sensitivity)},
                    {"thanks", escaped(AppendJsString, s.modern.thanks, LineBreaks::Exact)}});
}

} // namespace

std::vector<Problem> CheckModernSettings(const PopupSettings& s) {
    std::vector<Problem> problems;
    if (!ParseCssColor(s.intDColor))
        problems.push_back({Problem::Kind::ColorNotCss, s.intDColor, {}});
    if (!ParseCssColor(s.intMColor))
        problems.push_back({Problem::Kind::HoverColorNotCss, s.intMColor, {}});
    const std::vector<Problem> options = CheckModernOptions(s.modern);
    problems.insert(problems.end(), options.begin(), options.end());
    return problems;
}

std::vector<Problem> CheckModernOptions(const ModernOptions& modern) {
    std::vector<Problem> problems;
    if (const std::optional<Problem> action = actionProblem(modern.action))
        problems.push_back(*action);
    checkFields(modern, problems);
    if (modern.exitSensitivity < 0 || modern.exitSensitivity > kLargestExitSensitivity)
        problems.push_back({Problem::Kind::ExitSensitivityOutOfRange, std::to_string(modern.exitSensitivity),
                            std::to_string(kLargestExitSensitivity)});
    return problems;
}

void BuildModernSnippets(const PopupSettings& s, GeneratorState& state) {
    state.style = PopupStyle::Modern;
    state.strScript = styleSheet(s);
    state.strButtonCode.clear();
    appendTemplate(state.strButtonCode, modern::kButton,
                   {{"caption", escaped(AppendHtmlText, s.strButtonText, LineBreaks::Exact)}});
    state.strBodyTag.clear();
    appendBox(state.strBodyTag, s);
    appendScript(state.strBodyTag, s);
}

std::string BuildModernPage(const GeneratorState& state) {
    std::string page;
    appendTemplate(page, modern::kPage,
                   {{"head", state.strScript}, {"button", state.strButtonCode}, {"body", state.strBodyTag}});
    return page;
}

} // namespace tindlewick
