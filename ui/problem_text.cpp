/*
 * Turns the core's Problem and ProjectProblem values, provider-form findings and file and preview
 * failures into translated sentences for message boxes. Every function builds its text through a
 * local tr that looks strings up under the context "Problem", fills placeholders with
 * QString::arg, and shows any path with the platform's separators. problemText is the hub:
 * pageNotWrittenText and settingsRefusedText join one of its sentences per Problem under a
 * heading. projectNotReadText uses expectedText to say what a project key accepts. Some numbers
 * from the core are shown with the user's decimal separator, while those about the project file
 * keep the point.
 */
#include "ui/problem_text.h"

#include "generator/css_color.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>

namespace tindlewick::ui {
namespace {

// Translations are keyed by this context, so these strings are looked up apart from other windows'
// strings; a text with no translation comes back as given.
QString tr(const char* text) {
    return QCoreApplication::translate("Problem", text);
}

// A number as the core gives it ("2147483.647") with the user's decimal separator.
QString localNumber(const std::string& plain) {
    // Every point is replaced: "3.5" shows as "3,5" where the locale's decimal separator is a
    // comma.
    return QString::fromStdString(plain).replace(u'.', QLocale().decimalPoint());
}

// Built at run time so the fraction uses the user's separator, giving "2.5" or "2,5", since the
// delay is entered in the window, not in a project file.
QString delayExample() {
    return tr("a number of seconds such as 5 or %1")
        .arg(QStringLiteral("2") + QLocale().decimalPoint() + u'5');
}

// On Windows forward slashes become backslashes; elsewhere the path is shown unchanged.
QString nativePath(const std::string& text) {
    return QDir::toNativeSeparators(QString::fromStdString(text));
}

// What to do about an embed whose form is not in the pasted code, after what was found.
QString withPlainFormAdvice(const QString& found) {
    // The finding and the advice are joined by one space, so each caller passes a sentence that
    // ends with its own full stop.
    return found + u' ' +
           tr("Ask your provider for its plain HTML sign-up form (most offer one beside the frame or script "
              "code) and paste that.");
}

// What a key of a project file takes, in the file's own notation (a point before decimals, whatever the
// user's locale: the file is the same on every computer).
QString expectedText(const ProjectProblem& problem) {
    switch (problem.expected) {
    case ProjectProblem::Expected::Text:
        return tr("a text in double quotes");
    case ProjectProblem::Expected::Texts:
        // count says how many quoted texts the key takes, so a count of 2 reads "2 texts in double
        // quotes".
        return tr("%1 texts in double quotes").arg(problem.count);
    case ProjectProblem::Expected::Word:
        return tr("one of: %1").arg(QString::fromStdString(problem.words));
    case ProjectProblem::Expected::WholeNumber:
        // least and most bound the range: 1 and 10 read "a whole number from 1 to 10".
        return tr("a whole number from %1 to %2").arg(problem.least).arg(problem.most);
    case ProjectProblem::Expected::Switch:
        return tr("true or false");
    case ProjectProblem::Expected::Seconds:
        return tr("a number of seconds from 0, such as 5 or 2.5");
    case ProjectProblem::Expected::FieldPlace:
        // Only most comes from the problem; the lower bound 0 is part of the sentence.
        return tr("the number of fields before it, from 0 to %1").arg(problem.most);
    case ProjectProblem::Expected::Choice:
        return tr("a value and a label in double quotes, then true or false");
    case ProjectProblem::Expected::Format:
        return tr("a format number from 1");
    }
    // Reached only when expected holds a value that no case above names.
    return {};
}

} // namespace

// Chooses one sentence per kind. text is usually the value the user entered, limit a bound, count
// or reason, and other a second entered value, all read as UTF-8.
QString problemText(const Problem& problem) {
    const QString text = QString::fromStdString(problem.text);
    switch (problem.kind) {
    case Problem::Kind::DelayEmpty:
        return tr("The delay is empty. Enter %1, or 0 for no delay.").arg(delayExample());
    case Problem::Kind::DelayNotANumber:
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign and digit inside the
        // user's text are not taken as a placeholder.
        return tr("The delay \"%1\" is not a number. Enter %2 (no thousands separators, no exponent).")
            .arg(text, delayExample());
    case Problem::Kind::DelayTooLong:
        // limit is the core's largest delay as text with a point; localNumber shows it with the
        // user's separator.
        return tr("The delay \"%1\" is too long: browsers hold at most %2 seconds (about 24.8 days).")
            .arg(text, localNumber(problem.limit));
    case Problem::Kind::PageNotWritten:
        // Not a sentence: the path that could not be written goes on one line and problem.limit on
        // the next, and pageNotWrittenText puts the heading above them.
        return nativePath(problem.text) + u'\n' + QString::fromStdString(problem.limit);
    case Problem::Kind::ColorNotCss:
        return tr("The default colour \"%1\" is not a colour a web page knows. Enter one such as #CCCCCC, "
                  "lightblue or rgb(0, 128, 255).")
            .arg(text);
    case Problem::Kind::HoverColorNotCss:
        return tr("The colour on mouse over \"%1\" is not a colour a web page knows. Enter one such as "
                  "#FF0000, gold or hsl(120, 100%, 25%).")
            .arg(text);
    case Problem::Kind::ActionNotWebAddress:
        return tr("The form address \"%1\" is not a web address. Enter the address your e-mail provider "
                  "gives, beginning with https://.")
            .arg(text);
    case Problem::Kind::ActionHasBlanks:
        return tr("The form address \"%1\" holds blanks or line breaks, which a web address cannot.")
            .arg(text);
    case Problem::Kind::EmailFieldNameEmpty:
        return tr("The name of the e-mail field is empty. Enter the name your provider's form uses, such as "
                  "email.");
    case Problem::Kind::EmailFieldNameHasControls:
    // Both name kinds share one sentence, because the entered name is what the user needs to see
    // either way.
    case Problem::Kind::HiddenFieldNameHasControls:
        return tr("The field name \"%1\" holds line breaks or other control characters.").arg(text);
    case Problem::Kind::HiddenFieldNameEmpty:
        // The field has no name to show, so it is pointed out by its value, which the core passes
        // in limit.
        return tr("A hidden field (value \"%1\") has no name.").arg(QString::fromStdString(problem.limit));
    case Problem::Kind::ExitSensitivityOutOfRange:
        return tr("The exit sensitivity %1 is out of range: enter a number of pixels from 0 to %2.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::ScrollPercentOutOfRange:
        return tr("The share of the page %1% is out of range: enter a percentage from 1 to %2, or Off.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::VisibleSecondsOutOfRange:
        return tr("The time on the page %1 is out of range: enter a number of seconds from 1 to %2, or Off.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::PageViewsOutOfRange:
        return tr("The page of the visit %1 is out of range: enter a number from 1 to %2, or Off.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::MinWidthOutOfRange:
    // Minimum and maximum widths share one sentence; limit is the upper end of the accepted range.
    case Problem::Kind::MaxWidthOutOfRange:
        return tr("The window width %1 is out of range: enter a number of pixels from 1 to %2, or Any.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::WidthsCrossed:
        // text is the widest window and other the narrowest: 400 and 800 read "The widest window,
        // 400 pixels, is narrower than the narrowest, 800".
        return tr("The widest window, %1 pixels, is narrower than the narrowest, %2: no window is both, so "
                  "the "
                  "box would never open by itself.")
            .arg(text, QString::fromStdString(problem.other));
    case Problem::Kind::LinkFragmentNotSimple:
        return tr("\"%1\" cannot be found in links: enter letters, digits and -._~ only, such as subscribe.")
            .arg(text);
    case Problem::Kind::PauseAfterCloseOutOfRange:
    // Both pauses share one sentence and one range, with limit as the most days accepted.
    case Problem::Kind::PauseAfterSubscribeOutOfRange:
        return tr("The pause of %1 days is out of range: enter a number of days from 1 to %2, or This "
                  "session.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::PhoneWidthOutOfRange:
        return tr("The phone width %1 is out of range: enter a number of pixels from 1 to %2, or None.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::TeaserWithInline:
        return tr("A form in the page is always shown and has no close button, so no tab can bring it back: "
                  "choose another layout, or no tab.");
    case Problem::Kind::PhoneLayoutInline:
        return tr("A phone cannot take the form in the page as its layout: choose a bar, the corner or the "
                  "dialog.");
    case Problem::Kind::ProviderFormNoForm:
        return tr("The pasted text holds no form. Paste the whole sign-up form your provider gives, from "
                  "<form to </form>.");
    case Problem::Kind::ProviderFormSeveralForms:
        return tr("The pasted text holds %1 forms. Paste only your provider's sign-up form, from <form to "
                  "</form>.")
            .arg(QString::fromStdString(problem.limit));
    case Problem::Kind::ProviderFormNoEmailInput:
        return tr("The pasted form has no e-mail input. Paste the sign-up form your provider gives for your "
                  "list, the one that asks for an e-mail address.");
    case Problem::Kind::ProviderFormActionNotWebAddress: {
        // An empty text means the form gave no address at all, which gets its own opening; either
        // opening is followed by the same advice.
        const QString sendsTo = problem.text.empty()
                                    ? tr("The pasted form has no address to send to.")
                                    : tr("The pasted form sends to \"%1\", which is not a web address.")
                                          .arg(QString::fromStdString(problem.text));
        return sendsTo + u' ' +
               tr("Paste the form your provider gives: it sends to an address beginning "
                  "with https://.");
    }
    case Problem::Kind::ProviderFormTooLarge:
        return tr("The pasted text is too large or too deeply nested to read. Paste only the sign-up "
                  "form, from <form to </form>.");
    case Problem::Kind::ProviderFormFrameEmbed:
        return withPlainFormAdvice(
            tr("The pasted code loads the sign-up form in a frame from %1, so the form itself is not in it.")
                .arg(text));
    case Problem::Kind::ProviderFormScriptEmbed:
        return withPlainFormAdvice(
            problem.text.empty()
                ? tr("The pasted code is a script that builds the sign-up form in the browser, so the form "
                     "itself is not in it.")
                : tr("The pasted code is a script from %1 that builds the sign-up form in the browser, so "
                     "the "
                     "form itself is not in it.")
                      .arg(text));
    case Problem::Kind::ProviderFormPlaceholderAction:
        // text is the address the pasted form holds until the provider's script replaces it.
        return withPlainFormAdvice(tr("The pasted form's address \"%1\" only stands in until your provider's "
                                      "script puts in the real "
                                      "one.")
                                       .arg(text));
    case Problem::Kind::BoxColorNotCss:
        return tr("The box colour \"%1\" is not a colour a web page knows. Enter one such as #FFFFFF, ivory "
                  "or rgb(255, 250, 240).")
            .arg(text);
    case Problem::Kind::BoxTextColorNotCss:
        return tr("The box's text colour \"%1\" is not a colour a web page knows. Enter one such as #1A1A1A, "
                  "navy or hsl(0, 0%, 10%).")
            .arg(text);
    case Problem::Kind::BoxContrastTooLow:
        // limit is the measured contrast and kLeastTextContrast the required one. Both pass
        // through localNumber, so a limit of "3.2" shows as 3,2 in a comma locale.
        return tr("The text colour \"%1\" on the box colour \"%2\" has a contrast of only %3; text needs at "
                  "least %4 to be read. Make one of them lighter or darker.")
            .arg(text, QString::fromStdString(problem.other), localNumber(problem.limit),
                 localNumber(ContrastRatioText(kLeastTextContrast)));
    case Problem::Kind::SiteFileNotWritten:
        // limit follows the colon as given, and the sentence adds the closing full stop.
        return tr("The file \"%1\" could not be written: %2.")
            .arg(text, QString::fromStdString(problem.limit));
    case Problem::Kind::FilesPathNotSitePath:
        return tr("\"%1\" is not a folder of your site. Enter the path from its top where you put the two "
                  "files, such as / or /assets/ (letters, digits and -._~ between the slashes).")
            .arg(text);
    case Problem::Kind::LanguageTagMalformed:
        return tr("\"%1\" is not a language tag. Choose a language from the list, or enter a tag such as "
                  "de, pt-BR or zh-Hant.")
            .arg(text);
    case Problem::Kind::AnalyticsUnknownTool:
        return tr("\"%1\" is not an analytics tool the box can tell. Tick your tools under Tell my "
                  "analytics.")
            .arg(text);
    case Problem::Kind::AnalyticsAutoWithOthers:
        return tr("\"Whichever is on the page\" tells every tool your page has already: tick it alone, or "
                  "the tools.");
    case Problem::Kind::ConsentCookieMalformed:
        return tr("\"%1\" is not a cookie's name. Enter the name of the cookie your consent banner sets, "
                  "such as cookie_consent, with =text when its value must hold that text.")
            .arg(text);
    }
    // A kind that no case names shows its text unchanged rather than nothing.
    return text;
}

QString pageNotWrittenText(const std::vector<Problem>& problems) {
    // A heading, then each problem after a blank line: two problems give heading, blank, first,
    // blank, second. An empty vector leaves the heading alone.
    QString text = tr("The preview page could not be written.");
    for (const Problem& problem : problems)
        text += QStringLiteral("\n\n") + problemText(problem);
    return text;
}

QString settingsRefusedText(const std::vector<Problem>& problems) {
    // Same layout as pageNotWrittenText under its own heading.
    QString text = tr("The modern style cannot use these settings; nothing was generated.");
    for (const Problem& problem : problems)
        text += QStringLiteral("\n\n") + problemText(problem);
    return text;
}

QString optionsNotKeptText(const QString& settingsPath) {
    // The path is shown in native form so the user can find it in a file manager.
    return tr("The Modern options are used until you close Tindlewick, but they could not be kept for the "
              "next time in:\n\n%1")
        .arg(QDir::toNativeSeparators(settingsPath));
}

QString providerFormFoundText(const ProviderForm& form) {
    const std::size_t count = form.hiddenFields.size();
    // Hidden fields are only counted, in three wordings: 0 reads "nothing else", 1 reads "1 field
    // more", and 3 reads "3 fields more".
    const QString hidden = count == 0   ? tr("nothing else")
                           : count == 1 ? tr("1 field more")
                                        : tr("%1 fields more").arg(count);
    QString text =
        tr("Found: the address %1 (%2), the e-mail field \"%3\"; sent as the form sends them: %4.")
            .arg(QString::fromStdString(form.action), QString::fromStdString(form.method).toUpper(),
                 QString::fromStdString(form.emailField), hidden);
    // The list of fields shows which are asked; only what no tick can mend is told here.
    for (const FormField& field : form.formFields) {
        // Fields the box can ask for and optional fields are skipped, so only required fields of
        // the Unsendable kind add a warning.
        if (field.kind != FormFieldKind::Unsendable || !field.required)
            continue;
        // A labelled field shows as the quoted label with its name in brackets, such as "Upload"
        // (cv); a field without a label shows its bare name.
        const QString name = field.label.empty() ? QString::fromStdString(field.name)
                                                 : QStringLiteral("\"%1\" (%2)")
                                                       .arg(QString::fromStdString(field.label),
                                                            QString::fromStdString(field.name));
        // One warning per such field, each appended after a space.
        text += u' ' + tr("%1 is required by the form, and the box cannot ask for a file, colour or range; "
                          "your provider may refuse sign-ups without it.")
                           .arg(name);
    }
    return text;
}

QString formFileNotReadText(const QString& path, const QString& reason) {
    // reason is appended after the colon as the system gave it.
    return tr("The file %1 could not be read: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString projectNotOpenedText(const QString& path, const QString& reason) {
    return tr("The project %1 could not be opened: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString projectNotReadText(const QString& path, const ProjectProblem& problem) {
    // Everything is converted up front. Most cases then pass file, line and key or value to one
    // arg call, so %1 is the file and %2 the line even where the sentence names the line first,
    // and a translation may reorder them.
    const QString file = QDir::toNativeSeparators(path);
    const QString key = QString::fromStdString(problem.key);
    const QString value = QString::fromStdString(problem.value);
    const QString line = QString::number(problem.line);
    QString text;
    switch (problem.kind) {
    case ProjectProblem::Kind::Empty:
        text = tr("%1 is empty: it holds no pop-up.").arg(file);
        break;
    case ProjectProblem::Kind::NotUtf8:
        text = tr("Line %2 of %1 is not UTF-8 text; a Tindlewick project is always saved as UTF-8.")
                   .arg(file, line);
        break;
    case ProjectProblem::Kind::NotAProject:
        // An empty key means the line held no key at all, so the sentence quotes the required
        // first key and value; otherwise it names the key found instead.
        text = key.isEmpty() ? tr("%1 is not a Tindlewick project: its line %2 does not say \"format = 1\".")
                                   .arg(file, line)
                             : tr("%1 is not a Tindlewick project: it starts with the key \"%3\" on line %2, "
                                  "not \"format\".")
                                   .arg(file, line, key);
        break;
    case ProjectProblem::Kind::NewerFormat:
        // The saving version is named only when madeWith records one. The sentence then says which
        // format this build reads: a value of "2" reads "in project format 2".
        text =
            (problem.madeWith.empty()
                 ? tr("%1 was saved by a newer version of Tindlewick, in project format %2.").arg(file, value)
                 : tr("%1 was saved by Tindlewick %3, in project format %2.")
                       .arg(file, value, QString::fromStdString(problem.madeWith))) +
            u' ' +
            tr("This version reads format %1 only: open it with that version or a later one.")
                .arg(kProjectFormat);
        break;
    case ProjectProblem::Kind::NotKeyValue:
        text = tr("Line %2 of %1 is not \"key = value\": %3").arg(file, line, value);
        break;
    case ProjectProblem::Kind::UnknownKey:
        text = tr("Line %2 of %1: this version of Tindlewick knows no key \"%3\".").arg(file, line, key);
        break;
    case ProjectProblem::Kind::RepeatedKey:
        text = tr("Line %2 of %1: the key \"%3\" is given a second time.").arg(file, line, key);
        break;
    case ProjectProblem::Kind::BadValue:
        // With key "k", value "abc" and Expected::Switch this reads: "k" cannot be abc; it takes
        // true or false.
        text = tr("Line %2 of %1: \"%3\" cannot be %4; it takes %5.")
                   .arg(file, line, key, value, expectedText(problem));
        break;
    case ProjectProblem::Kind::MissingKey:
        text = problem.line == 0
                   ? tr("%1 lacks the key \"%2\", which every project has.").arg(file, key)
                   : tr("The form field of line %2 of %1 lacks its \"%3\".").arg(file, line, key);
        break;
    case ProjectProblem::Kind::CutOff:
        text = tr("Line %2 of %1 does not end: the file was cut short.").arg(file, line);
        break;
    case ProjectProblem::Kind::PartOfNoField:
        text =
            tr("Line %2 of %1: \"%3\" is part of a form field, but no \"form-field\" line comes before it.")
                .arg(file, line, key);
        break;
    }
    // Every case ends with the same closing sentence, appended after a space.
    return text + u' ' + tr("Nothing was opened.");
}

QString projectWithoutTriggerText(const QString& path) {
    return tr("%1 opens the box by none of the main window's triggers (trigger = none, which only "
              "tindlewick-snippets takes), so the window cannot show it. Nothing was opened.")
        .arg(QDir::toNativeSeparators(path));
}

QString projectNotSavedText(const QString& path, const QString& reason) {
    // The second paragraph holds because writeProjectFile replaces the target only after the whole
    // text is written.
    return tr("The project could not be saved as %1: %2\n\nAny file of that name is as it was.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString recentProjectGoneText(const QString& path) {
    return tr("The project %1 is no longer there; it is taken off the recent projects.")
        .arg(QDir::toNativeSeparators(path));
}

QString saveChangesText(const QString& name) {
    return tr("Save the changes to %1?").arg(name);
}

QString untitledProjectName() {
    return tr("Untitled");
}

QString noBrowserText(const QString& pagePath) {
    // The page path is given in native form so the user can open it by hand.
    return tr("No web browser could be started for the preview. The page was written to:\n\n%1\n\nOpen it "
              "in your browser yourself.")
        .arg(QDir::toNativeSeparators(pagePath));
}

QString keptInDataFolderText(const QString& pagePath) {
    return tr("The program's folder cannot be written, so the preview page is kept in your data folder "
              "instead:\n\n%1")
        .arg(QDir::toNativeSeparators(pagePath));
}

QString notServedText(const QString& reason) {
    // reason names why the server could not listen; the cookie note explains how a page opened
    // from a file may behave.
    return tr("The preview cannot be served on this computer (%1), so your browser opens the page from its "
              "file instead. Some browsers keep no cookies for a file: there, \"Once Per Session\" and "
              "\"Weekly\" look like \"Every time\".")
        .arg(reason);
}

} // namespace tindlewick::ui
