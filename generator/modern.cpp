#include "generator/modern.h"

#include "generator/ascii_text.h"
#include "generator/css_color.h"
#include "generator/escape.h"
#include "generator/template.h"
#include "generator/templates.h"
#include "generator/web_address.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace tindlewick {
namespace {

constexpr int kLargestExitSensitivity = 200;

// The name of the box's e-mail input in a mail to the site owner.
constexpr std::string_view kMailEmailField = "email";

// A malformed slot in any template (unclosed, without a context, an unknown context) fails the build.
static_assert(
    [] {
        for (const templates::NamedTemplate& named : templates::kAll)
            if (TemplateSyntaxFault(named.text))
                return false;
        return true;
    }(),
    "a template holds a malformed slot: {{ without }} on its line, no |context, an unknown context or a bad "
    "name");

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
        problems.push_back({Problem::Kind::EmailFieldNameHasControls, modern.emailField, {}});
    for (const HiddenField& field : modern.hiddenFields) {
        if (field.name.empty())
            problems.push_back({Problem::Kind::HiddenFieldNameEmpty, {}, field.value});
        else if (HasControlCharacters(field.name))
            problems.push_back({Problem::Kind::HiddenFieldNameHasControls, field.name, {}});
    }
}

// The colour as written into the style sheet; a refused one is left to the default look.
std::string_view colorText(const std::string& typed, std::string_view fallback) {
    return ParseCssColor(typed) ? Trimmed(typed) : fallback;
}

std::string_view textColorOn(const std::string& typed) {
    const std::optional<CssColor> color = ParseCssColor(typed);
    return !color || DarkTextReads(*color) ? "#000000" : "#FFFFFF";
}

// Without a provider, the form mails the address like the classic style does.
std::string formAction(const PopupSettings& s) {
    if (!s.modern.action.empty())
        return actionProblem(s.modern.action) ? std::string() : s.modern.action;
    std::string mailto = "mailto:";
    AppendMailtoAddress(mailto, s.strEmail);
    mailto += "?subject=";
    AppendMailtoSubject(mailto, s.strSubject);
    std::string url;
    AppendValidUrl(url, mailto);
    return url;
}

std::string_view triggerName(PopupTrigger trigger) {
    return trigger == PopupTrigger::Entry ? "entry" : trigger == PopupTrigger::Exit ? "exit" : "both";
}

std::string_view frequencyName(PopupFrequency frequency) {
    return frequency == PopupFrequency::EveryTime        ? "every-time"
           : frequency == PopupFrequency::OncePerSession ? "once-per-session"
                                                         : "weekly";
}

// A snippet does not end with a line end; the template files do, as files should.
std::string snippet(Markup filled) {
    std::string text = filled.release();
    if (text.ends_with(kCrLf))
        text.resize(text.size() - kCrLf.size());
    return text;
}

std::string styleSheet(const PopupSettings& s) {
    const Markup sheet =
        FillTemplate(templates::kBoxCss, {{"color", colorText(s.intDColor, kDefaultColor)},
                                          {"textColor", textColorOn(s.intDColor)},
                                          {"hoverColor", colorText(s.intMColor, kDefaultHoverColor)},
                                          {"hoverTextColor", textColorOn(s.intMColor)}});
    return snippet(FillTemplate(templates::kHeadHtml, {{"styleSheet", sheet}}));
}

Markup script(const PopupSettings& s) {
    return FillTemplate(
        templates::kBoxJs,
        {{"trigger", triggerName(s.trigger)},
         {"frequency", frequencyName(s.frequency)},
         {"delay", s.intTime * 1000},
         {"exitSensitivity", double(std::clamp(s.modern.exitSensitivity, 0, kLargestExitSensitivity))},
         {"thanks", s.modern.thanks}});
}

// The e-mail field's name and the hidden fields go to a provider only: a mail is addressed to the site
// owner, who reads the address in it.
std::string box(const PopupSettings& s) {
    const bool provider = !s.modern.action.empty();
    Markup hiddenFields;
    if (provider)
        for (const HiddenField& field : s.modern.hiddenFields)
            hiddenFields +=
                FillTemplate(templates::kHiddenFieldHtml, {{"name", field.name}, {"value", field.value}});
    const std::string action = formAction(s);
    return snippet(
        FillTemplate(templates::kBoxHtml,
                     {{"caption", s.strButtonText},
                      {"message", s.strMessage},
                      {"action", action},
                      {"formTarget", provider ? Markup::Fixed(" target=\"tindlewick-frame\"")
                                              : Markup::Fixed(" enctype=\"text/plain\"")},
                      {"emailField", provider ? std::string_view(s.modern.emailField) : kMailEmailField},
                      {"hiddenFields", hiddenFields},
                      {"answerFrame", provider ? FillTemplate(templates::kAnswerFrameHtml, {}) : Markup()},
                      {"script", script(s)}}));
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
    if (!modern.action.empty()) // a mail to the site owner uses neither
        checkFields(modern, problems);
    if (modern.exitSensitivity < 0 || modern.exitSensitivity > kLargestExitSensitivity)
        problems.push_back({Problem::Kind::ExitSensitivityOutOfRange, std::to_string(modern.exitSensitivity),
                            std::to_string(kLargestExitSensitivity)});
    return problems;
}

void BuildModernSnippets(const PopupSettings& s, GeneratorState& state) {
    state.style = PopupStyle::Modern;
    state.strScript = styleSheet(s);
    state.strButtonCode = snippet(FillTemplate(templates::kButtonHtml, {{"caption", s.strButtonText}}));
    state.strBodyTag = box(s);
}

std::string BuildModernPage(const GeneratorState& state) {
    return FillTemplate(templates::kPageHtml, {{"head", Markup::Built(state.strScript)},
                                               {"button", Markup::Built(state.strButtonCode)},
                                               {"body", Markup::Built(state.strBodyTag)}})
        .release();
}

} // namespace tindlewick
