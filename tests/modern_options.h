// The tests' modern options: every field away from its opening value, and the command line that gives them,
// both from the option table (generator/options.h), so that a new option needs nothing here. The round trips
// through the window, the kept options and the command line (test_modern_style, test_cli) then fail until
// it is carried everywhere; a field of ModernOptions without its row stops the build (options.cpp).
#pragma once

#include "generator/options.h"
#include "generator/popup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <variant>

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

// Each modern row of the option table still at its opening value, changed by its kind: a number in range, the
// next word, a switch on, a text with markup, quotes and non-ASCII. The hand-written values above are those
// whose meaning matters (a provider, colours that read); a new option is changed here without a line of its
// own.
inline void ChangeTheRest(tindlewick::ModernOptions& options) {
    using namespace tindlewick;
    PopupSettings settings;
    settings.modern = options;
    for (const OptionRow& row : kOptions) {
        if (!(row.rules & kModernOnly) || std::holds_alternative<std::monostate>(row.field) ||
            OptionText(row, settings) != OptionDefault(row))
            continue;
        std::string changed;
        switch (row.kind) {
        case OptionKind::WholeNumber:
            changed =
                std::to_string(row.example != std::stoi(OptionDefault(row)) ? row.example : row.least + 1);
            break;
        case OptionKind::Choice:
            for (const OptionChoice& choice : row.choices)
                if (choice.word != OptionDefault(row) && changed.empty())
                    changed = choice.word;
            break;
        case OptionKind::Switch:
        case OptionKind::File:
            changed = "true";
            break;
        case OptionKind::Colour:
            changed = "#203040";
            break;
        case OptionKind::Text:
        case OptionKind::List:
            changed = "Chang\u00e9 <&> \"" + std::string(row.name) + "\"";
            break;
        }
        SetOptionText(row, settings, changed);
    }
    options = settings.modern;
}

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
        // Texts of a shape of their own, which the core refuses as any other text: tools it knows, and a
        // cookie's name with what its value holds.
        .analytics = "ga4,plausible",
        .waitForConsent = true,
        .consentCookie = "CookieConsent=statistics:true",
    };
    ChangeTheRest(options);
    return options;
}

// How many fields of `changed` are still at ModernOptions' opening value; 0 for EveryModernOptionChanged. The
// lists have no value of their own in the table.
inline int ModernOptionsLeftAsOpened(const tindlewick::ModernOptions& changed) {
    using namespace tindlewick;
    const ModernOptions opened;
    PopupSettings settings;
    settings.modern = changed;
    int left = (changed.hiddenFields == opened.hiddenFields) + (changed.formFields == opened.formFields);
    for (const OptionRow& row : kOptions)
        if ((row.rules & kModernOnly) && !std::holds_alternative<std::monostate>(row.field))
            left += OptionText(row, settings) == OptionDefault(row);
    return left;
}

// The name of the first option row whose value differs between `a` and `b` ("hidden" and "ask" for the
// lists); empty when they are equal. For a failure that names the option.
inline QString DifferingOption(const tindlewick::ModernOptions& a, const tindlewick::ModernOptions& b) {
    using namespace tindlewick;
    PopupSettings left;
    left.modern = a;
    PopupSettings right;
    right.modern = b;
    for (const OptionRow& row : kOptions)
        if ((row.rules & kModernOnly) && !std::holds_alternative<std::monostate>(row.field) &&
            OptionText(row, left) != OptionText(row, right))
            return QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
    if (a.hiddenFields != b.hiddenFields)
        return QStringLiteral("hidden");
    if (a.formFields != b.formFields)
        return QStringLiteral("ask");
    return a == b ? QString() : QStringLiteral("a field of no option row");
}

// The options that give `options` by the option table's rows: each modern row of a value of its own that
// `only` accepts, an option that goes with a switch only when the switch is on, a switch named when on.
inline QStringList RowArguments(const tindlewick::ModernOptions& options,
                                const std::function<bool(const tindlewick::OptionRow&)>& only) {
    using namespace tindlewick;
    PopupSettings settings;
    settings.modern = options;
    QStringList args;
    for (const OptionRow& row : kOptions) {
        if (!(row.rules & kModernOnly) || (row.rules & kOwnCode) || !only(row))
            continue;
        if (!row.needs.empty() && OptionText(OptionNamed(row.needs), settings) != "true")
            continue;
        const QString name = "--" + QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        const std::string value = OptionText(row, settings);
        if (row.kind == OptionKind::Switch)
            args << (value == "true" ? QStringList{name} : QStringList{});
        else
            args << name << QString::fromStdString(value);
    }
    return args;
}

// The options that give what the box shows and does whichever way it sends: its texts, exit sensitivity,
// triggers and widths, colours, language and words.
inline QStringList BoxArguments(const tindlewick::ModernOptions& options) {
    return RowArguments(options, [](const tindlewick::OptionRow& row) {
        return !(row.rules & tindlewick::kProviderOnly) && row.needs != "files";
    });
}

// The options of tindlewick-snippets that give `options`, field by field (--style modern not included).
// The fields people fill in come only from a provider's form: with `formFile`, a file that holds the form
// the provider's fields are read from (kEveryModernOptionForm for EveryModernOptionChanged()), those
// fields are given as --provider-form and --ask; without one, as --action, --hidden ... and `options` has
// no form fields. Separate files are written into `filesFolder`, which they need.
inline QStringList ModernArguments(const tindlewick::ModernOptions& options, const QString& formFile = {},
                                   const QString& filesFolder = {}) {
    using namespace tindlewick;
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    QStringList args;
    if (formFile.isEmpty()) {
        if (!options.formFields.empty())
            qFatal("ModernArguments: the form's fields come only from --provider-form; give the form's file");
        // The provider's rows, those the form gives otherwise.
        args += RowArguments(options, [](const OptionRow& row) {
            return (row.rules & kProviderOnly) && !row.notWith.empty();
        });
        for (const HiddenField& field : options.hiddenFields)
            args << "--hidden" << text(field.name + "=" + field.value);
        args << "--email-position" << QString::number(options.emailPosition);
    } else {
        args << "--provider-form" << formFile;
        for (const FormField& field : options.formFields)
            if (field.asked)
                args << "--ask" << text(field.name);
    }
    // What the form does not decide alone: where its answer shows.
    args += RowArguments(
        options, [](const OptionRow& row) { return (row.rules & kProviderOnly) && row.notWith.empty(); });
    args += BoxArguments(options);
    if (options.separateFiles) {
        if (filesFolder.isEmpty())
            qFatal("ModernArguments: separate files are written into a folder; give one");
        args << "--files" << filesFolder;
        args += RowArguments(options, [](const OptionRow& row) { return row.needs == "files"; });
    }
    return args;
}

// The main window's settings, each away from its opening value, with every Modern option changed too.
inline tindlewick::PopupSettings MainSettingsChanged(tindlewick::PopupStyle style) {
    using namespace tindlewick;
    PopupSettings settings = DefaultPopupSettings();
    settings.strMessage = "Two \"lines\"\r\nand a tab\tand ü 😀\r\n";
    settings.strEmail = "news@example.org";
    settings.strSubject = "Hi & <you>";
    settings.strButtonText = "Join 'us'";
    settings.intDColor = "gold";
    settings.intMColor = "rgb(0, 128, 255)";
    settings.trigger = PopupTrigger::EntryAndExit;
    settings.frequency = PopupFrequency::Weekly;
    settings.intTime = 2.5;
    settings.style = style;
    settings.modern = EveryModernOptionChanged();
    return settings;
}
