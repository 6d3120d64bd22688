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

bool providerRoute(const PopupSettings& s) {
    return !s.modern.action.empty();
}

// What the box says once its form is sent, unless the site owner wrote their own: only what is true on
// that route (a mail is not sent until the visitor sends it; a hidden frame never says what the provider
// answered).
std::string_view nextStep(const PopupSettings& s) {
    if (!s.modern.thanks.empty())
        return s.modern.thanks;
    if (!providerRoute(s))
        return "Almost done: send the e-mail your mail program has opened.";
    switch (s.modern.submitTarget) {
    case SubmitTarget::NewTab:
        return "Almost done: finish in the new tab, then confirm from your inbox.";
    case SubmitTarget::SameWindow:
        return "One moment: your sign-up goes to our list.";
    case SubmitTarget::HiddenFrame:
        return "Your address was sent. If no e-mail comes to confirm it, please try again.";
    }
    return {};
}

Markup script(const PopupSettings& s) {
    return FillTemplate(
        templates::kBoxJs,
        {{"trigger", triggerName(s.trigger)},
         {"frequency", frequencyName(s.frequency)},
         {"delay", s.intTime * 1000},
         {"exitSensitivity", double(std::clamp(s.modern.exitSensitivity, 0, kLargestExitSensitivity))},
         {"thanks", nextStep(s)}});
}

// Where the provider's answer goes, and how the form is encoded; a mail is plain text.
Markup formAttributes(const PopupSettings& s) {
    if (!providerRoute(s))
        return Markup::Fixed(" enctype=\"text/plain\"");
    Markup attributes = s.modern.submitTarget == SubmitTarget::NewTab ? Markup::Fixed(" target=\"_blank\"")
                        : s.modern.submitTarget == SubmitTarget::SameWindow
                            ? Markup::Fixed(" target=\"_top\"")
                            : Markup::Fixed(" target=\"tindlewick-frame\"");
    if (s.modern.enctype == "multipart/form-data")
        attributes += Markup::Fixed(" enctype=\"multipart/form-data\"");
    else if (s.modern.enctype == "text/plain")
        attributes += Markup::Fixed(" enctype=\"text/plain\"");
    return attributes;
}

Markup hiddenFields(const std::vector<HiddenField>& fields, std::size_t from, std::size_t to) {
    Markup markup;
    for (std::size_t i = from; i < to; ++i)
        markup +=
            FillTemplate(templates::kHiddenFieldHtml, {{"name", fields[i].name}, {"value", fields[i].value}});
    return markup;
}

// The e-mail field's name and the hidden fields go to a provider only: a mail is addressed to the site
// owner, who reads the address in it. The hidden fields stand before and after the e-mail input as in the
// provider's form, so the box sends them in the same order.
std::string box(const PopupSettings& s) {
    const bool provider = providerRoute(s);
    const std::vector<HiddenField> none;
    const std::vector<HiddenField>& fields = provider ? s.modern.hiddenFields : none;
    const std::size_t emailAt = std::min(s.modern.emailPosition, fields.size());
    const std::string action = formAction(s);
    return snippet(
        FillTemplate(templates::kBoxHtml,
                     {{"caption", s.strButtonText},
                      {"message", s.strMessage},
                      {"method", provider && s.modern.method == "get" ? "get" : "post"},
                      {"action", action},
                      {"formAttributes", formAttributes(s)},
                      {"fieldsBefore", hiddenFields(fields, 0, emailAt)},
                      {"emailField", provider ? std::string_view(s.modern.emailField) : kMailEmailField},
                      {"fieldsAfter", hiddenFields(fields, emailAt, fields.size())},
                      {"answerFrame", provider && s.modern.submitTarget == SubmitTarget::HiddenFrame
                                          ? FillTemplate(templates::kAnswerFrameHtml, {})
                                          : Markup()},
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
