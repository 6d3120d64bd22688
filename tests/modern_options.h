// The one place the tests name every field of ModernOptions: options with each field away from its
// opening value, and the command line that gives them. A new field stops this header compiling (the
// structured bindings below) until it has a value here and an option, and then the round trips through
// the window, the kept options and the command line (test_modern_style, test_cli) fail until it is
// carried everywhere.
#pragma once

#include "generator/popup.h"

#include <QString>
#include <QStringList>

#include <string>

// The main window's opening values in the modern style, and the snippets built from settings.
inline tindlewick::PopupSettings ModernDefaults() {
    tindlewick::PopupSettings settings = tindlewick::DefaultPopupSettings();
    settings.style = tindlewick::PopupStyle::Modern;
    return settings;
}

inline tindlewick::GeneratorState Built(const tindlewick::PopupSettings& settings) {
    tindlewick::GeneratorState state;
    tindlewick::BuildSnippets(settings, state);
    return state;
}

// A provider's form that gives the provider's part of EveryModernOptionChanged() when read, with
// --ask COMPANY: a trap out of sight before the e-mail input, hidden fields with quotes, markup and
// non-ASCII, and one field of each kind in sight (a text to ask, a required consent with a link, a
// required radio group, a select left as the form sends it).
inline constexpr char kEveryModernOptionForm[] =
    R"(<form action="https://list.example.com/s?u=1&amp;id=2" method="get" enctype="multipart/form-data">
<div style="position: absolute; left: -5000px" aria-hidden="true"><input type="text" name="b_trap" tabindex="-1" value=""></div>
<label for="e">Email</label> <input type="email" name="EMAIL" id="e">
<input type="hidden" name="list" value="4&quot;2 &amp; &lt;x&gt;">
<label for="c">Company</label> <input type="text" name="COMPANY" id="c">
<input type="hidden" name="größe" value="✓ 😀">
<label><input type="checkbox" name="consent" value="yes" required> I agree to the <a href="https://example.com/privacy?a=1&amp;b=2">privacy notice</a>.</label>
<fieldset><legend>Format *</legend>
<label><input type="radio" name="format" value="html" checked required> HTML</label>
<label><input type="radio" name="format" value="text"> Plain &lt;text&gt;</label></fieldset>
<label for="t">Topic</label> <select name="topic" id="t"><option>Weekly</option><option value="monthly">Monthly</option></select>
<button>Join</button>
</form>)";

// Every field changed, none to its opening value; a provider's form address, since the other provider
// fields are used only with one.
inline tindlewick::ModernOptions EveryModernOptionChanged() {
    using tindlewick::FormFieldKind;
    tindlewick::ModernOptions options{
        .action = "https://list.example.com/s?u=1&id=2",
        .emailField = "EMAIL",
        .hiddenFields = {{"b_trap", ""}, {"list", "4\"2 & <x>"}, {"größe", "✓ 😀"}},
        .emailPosition = 1,
        .method = "get",
        .enctype = "multipart/form-data",
        .formFields =
            {
                {.kind = FormFieldKind::Text,
                 .name = "COMPANY",
                 .label = "Company",
                 .asked = true,
                 .position = 3,
                 .untouched = {""}},
                {.kind = FormFieldKind::Checkbox,
                 .name = "consent",
                 .label = "I agree to the privacy notice.",
                 .wording = {{"I agree to the ", ""},
                             {"privacy notice", "https://example.com/privacy?a=1&b=2"},
                             {".", ""}},
                 .value = "yes",
                 .required = true,
                 .position = 4},
                {.kind = FormFieldKind::Radio,
                 .name = "format",
                 .label = "Format",
                 .choices = {{"html", "HTML", true}, {"text", "Plain <text>", false}},
                 .required = true,
                 .position = 4,
                 .untouched = {"html"}},
                {.kind = FormFieldKind::Select,
                 .name = "topic",
                 .label = "Topic",
                 .choices = {{"Weekly", "Weekly", false}, {"monthly", "Monthly", false}},
                 .position = 4,
                 .untouched = {"Weekly"}},
            },
        .submitTarget = tindlewick::SubmitTarget::HiddenFrame,
        .thanks = "Merci, c'est noté ! 😀",
        .exitSensitivity = 35,
        .scrollPercent = 60,
        .visibleSeconds = 45,
        .pageViews = 3,
        .openLink = "#join-us",
        .minWidth = 600,
        .maxWidth = 1400,
        .pauseAfterClose = 3,
        .pauseAfterSubscribe = 90,
        .neverAgain = true,
        .boxColor = "#1B2A41",
        .boxTextColor = "ivory",
        .lang = "fr-CA",
        .direction = tindlewick::BoxDirection::RightToLeft,
        .heading = "Restez <au> courant",
        .emailLabel = "Courriel \"perso\"",
        .submitCaption = "Je m'abonne",
        .closeName = "Fermer & revenir",
        .optionalMark = "(si vous voulez)",
        .neverAgainText = "Ne plus me <demander>",
        .separateFiles = true,
        .filesPath = "/assets/box",
    };
    // Every field of ModernOptions, by name: a field added there and not here fails to compile.
    [[maybe_unused]] const auto& [action, emailField, hiddenFields, emailPosition, method, enctype,
                                  formFields, submitTarget, thanks, exitSensitivity, scrollPercent,
                                  visibleSeconds, pageViews, openLink, minWidth, maxWidth, pauseAfterClose,
                                  pauseAfterSubscribe, neverAgain, boxColor, boxTextColor, lang, direction,
                                  heading, emailLabel, submitCaption, closeName, optionalMark, neverAgainText,
                                  separateFiles, filesPath] = options;
    return options;
}

// How many fields of `changed` are still at ModernOptions' opening value; 0 for EveryModernOptionChanged.
inline int ModernOptionsLeftAsOpened(const tindlewick::ModernOptions& changed) {
    const tindlewick::ModernOptions opened;
    const auto& [action, emailField, hiddenFields, emailPosition, method, enctype, formFields, submitTarget,
                 thanks, exitSensitivity, scrollPercent, visibleSeconds, pageViews, openLink, minWidth,
                 maxWidth, pauseAfterClose, pauseAfterSubscribe, neverAgain, boxColor, boxTextColor, lang,
                 direction, heading, emailLabel, submitCaption, closeName, optionalMark, neverAgainText,
                 separateFiles, filesPath] = changed;
    const auto& [action0, emailField0, hiddenFields0, emailPosition0, method0, enctype0, formFields0,
                 submitTarget0, thanks0, exitSensitivity0, scrollPercent0, visibleSeconds0, pageViews0,
                 openLink0, minWidth0, maxWidth0, pauseAfterClose0, pauseAfterSubscribe0, neverAgain0,
                 boxColor0, boxTextColor0, lang0, direction0, heading0, emailLabel0, submitCaption0,
                 closeName0, optionalMark0, neverAgainText0, separateFiles0, filesPath0] = opened;
    return (action == action0) + (emailField == emailField0) + (hiddenFields == hiddenFields0) +
           (emailPosition == emailPosition0) + (method == method0) + (enctype == enctype0) +
           (formFields == formFields0) + (submitTarget == submitTarget0) + (thanks == thanks0) +
           (exitSensitivity == exitSensitivity0) + (scrollPercent == scrollPercent0) +
           (visibleSeconds == visibleSeconds0) + (pageViews == pageViews0) + (openLink == openLink0) +
           (minWidth == minWidth0) + (maxWidth == maxWidth0) + (boxColor == boxColor0) +
           (boxTextColor == boxTextColor0) + (lang == lang0) + (direction == direction0) +
           (heading == heading0) + (emailLabel == emailLabel0) + (submitCaption == submitCaption0) +
           (closeName == closeName0) + (optionalMark == optionalMark0) + (separateFiles == separateFiles0) +
           (filesPath == filesPath0) + (pauseAfterClose == pauseAfterClose0) +
           (pauseAfterSubscribe == pauseAfterSubscribe0) + (neverAgain == neverAgain0) +
           (neverAgainText == neverAgainText0);
}

// The options that give what the box shows and does whichever way it sends: its texts, exit sensitivity,
// triggers and widths, colours, language and words.
inline QStringList BoxArguments(const tindlewick::ModernOptions& options) {
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    QStringList args;
    args << "--thanks" << text(options.thanks) << "--exit-sensitivity"
         << QString::number(options.exitSensitivity);
    args << "--scroll" << QString::number(options.scrollPercent) << "--time"
         << QString::number(options.visibleSeconds) << "--page-views" << QString::number(options.pageViews)
         << "--open-link" << text(options.openLink) << "--min-width" << QString::number(options.minWidth)
         << "--max-width" << QString::number(options.maxWidth);
    args << "--box-color" << text(options.boxColor) << "--box-text-color" << text(options.boxTextColor);
    args << "--lang" << text(options.lang) << "--dir"
         << (options.direction == tindlewick::BoxDirection::Auto          ? "auto"
             : options.direction == tindlewick::BoxDirection::LeftToRight ? "ltr"
                                                                          : "rtl");
    args << "--heading" << text(options.heading) << "--email-label" << text(options.emailLabel)
         << "--submit-caption" << text(options.submitCaption) << "--close-name" << text(options.closeName)
         << "--optional-mark" << text(options.optionalMark);
    // Without the option, the pause after closing is the frequency's.
    if (options.pauseAfterClose != tindlewick::kPauseAsFrequency)
        args << "--pause-after-close" << QString::number(options.pauseAfterClose);
    args << "--pause-after-subscribe" << QString::number(options.pauseAfterSubscribe);
    if (options.neverAgain)
        args << "--dont-show-again"
             << "--dont-show-again-text" << text(options.neverAgainText);
    return args;
}

// The options of tindlewick-snippets that give `options`, field by field (--style modern not included).
// The fields people fill in come only from a provider's form: with `formFile`, a file that holds the form
// the provider's fields are read from (kEveryModernOptionForm for EveryModernOptionChanged()), those
// fields are given as --provider-form and --ask; without one, as --action, --hidden ... and `options` has
// no form fields. Separate files are written into `filesFolder`, which they need.
inline QStringList ModernArguments(const tindlewick::ModernOptions& options, const QString& formFile = {},
                                   const QString& filesFolder = {}) {
    const auto& [action, emailField, hiddenFields, emailPosition, method, enctype, formFields, submitTarget,
                 thanks, exitSensitivity, scrollPercent, visibleSeconds, pageViews, openLink, minWidth,
                 maxWidth, pauseAfterClose, pauseAfterSubscribe, neverAgain, boxColor, boxTextColor, lang,
                 direction, heading, emailLabel, submitCaption, closeName, optionalMark, neverAgainText,
                 separateFiles, filesPath] = options;
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    QStringList args;
    if (formFile.isEmpty()) {
        if (!formFields.empty())
            qFatal("ModernArguments: the form's fields come only from --provider-form; give the form's file");
        args << "--action" << text(action) << "--email-field" << text(emailField);
        for (const tindlewick::HiddenField& field : hiddenFields)
            args << "--hidden" << text(field.name + "=" + field.value);
        args << "--email-position" << QString::number(emailPosition) << "--method" << text(method)
             << "--enctype"
             << (enctype.empty() ? QStringLiteral("application/x-www-form-urlencoded") : text(enctype));
    } else {
        args << "--provider-form" << formFile;
        for (const tindlewick::FormField& field : formFields)
            if (field.asked)
                args << "--ask" << text(field.name);
    }
    args << "--submit"
         << (submitTarget == tindlewick::SubmitTarget::NewTab       ? "new-tab"
             : submitTarget == tindlewick::SubmitTarget::SameWindow ? "same-window"
                                                                    : "hidden-frame");
    args += BoxArguments(options);
    if (separateFiles) {
        if (filesFolder.isEmpty())
            qFatal("ModernArguments: separate files are written into a folder; give one");
        args << "--files" << filesFolder << "--files-path" << text(filesPath);
    }
    return args;
}
