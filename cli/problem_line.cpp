/*
 * Turns the generator's problem records into single lines of English for standard error, each
 * naming the option and the value at fault. Every value shown passes through Quoted, so a stray
 * newline or a non-UTF-8 byte cannot break the line. ProblemLine and ProjectLine switch on the
 * problem's kind and fill in the blanks from the record's fields: limit, other and text for
 * settings problems; line, key, value and the expected-value fields for project files.
 * FormFieldLine tells what the box does with one field of a provider's form, and OptionOf finds an
 * option through the table of problem kinds.
 */
#include "cli/problem_line.h"

#include "generator/css_color.h"
#include "generator/problem_kinds.h"
#include "generator/utf8.h"

#include <cstdio>

namespace tindlewick::cli {
namespace {

// Newline, carriage return and tab get their usual escapes. Every other byte becomes \x and two
// upper-case hex digits, so byte 0xFF gives \xFF and 0x07 gives \x07. Those four characters and
// the terminator fit in the eight-byte buffer.
std::string escaped(unsigned char byte) {
    switch (byte) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        char text[8];
        std::snprintf(text, sizeof text, "\\x%02X", byte);
        return text;
    }
}

// The shared ending for the three cases where the given code only loads the provider's form by a
// frame or a script, and holds no form of its own.
constexpr const char* kAskForPlainForm =
    "ask your provider for its plain HTML sign-up form (most offer one beside the frame or script code) and "
    "give that";

// What a key of a project file takes, after "is not".
std::string expectedValue(const ProjectProblem& problem) {
    using Expected = ProjectProblem::Expected;
    // Fills the wording from the problem's fields. For example, WholeNumber with least 0 and most
    // 100 gives "a whole number from 0 to 100", and Texts with count 2 gives "2 texts in double
    // quotes".
    switch (problem.expected) {
    case Expected::Text:
        return "a text in double quotes, such as \"Subscribe\"";
    case Expected::Texts:
        return std::to_string(problem.count) + " texts in double quotes, such as \"list\" \"42\"";
    case Expected::Word:
        return "one of " + problem.words;
    case Expected::WholeNumber:
        return "a whole number from " + std::to_string(problem.least) + " to " + std::to_string(problem.most);
    case Expected::Switch:
        return "true or false";
    case Expected::Seconds:
        return "a number of seconds with a period for a fraction, such as 2.5";
    case Expected::FieldPlace:
        // A positive most names the upper bound, so most 3 reads "from 0 to 3". Otherwise no bound
        // is given, only examples.
        return problem.most > 0 ? "a whole number of fields from 0 to " + std::to_string(problem.most)
                                : "a whole number of fields, such as 0 or 1";
    case Expected::Choice:
        return "a choice: its value and label in double quotes, then true or false, such as \"de\" "
               "\"German\" "
               "false";
    case Expected::Format:
        return "a format number, such as 1";
    }
    // Reached only by a value outside the enumerators. The empty text then leaves the line ending
    // in "is not ".
    return {};
}

} // namespace

std::string ProjectLine(std::string_view path, const ProjectProblem& problem) {
    using Kind = ProjectProblem::Kind;
    const std::string file = "--project " + Quoted(path);
    const std::string at = file + " line " + std::to_string(problem.line) + ": ";
    switch (problem.kind) {
    case Kind::Empty:
        return file + " is empty: it holds no setting of a pop-up";
    case Kind::NotUtf8:
        return at + "not valid UTF-8; save the file as UTF-8";
    case Kind::NotAProject:
        return at + "the file does not start with its format (format = " + std::to_string(kProjectFormat) +
               "), so it is no Tindlewick project";
    // The Tindlewick version that wrote the file is optional. When it is known, the advice names
    // that version as the one to update to.
    case Kind::NewerFormat:
        return file + " has project format " + problem.value +
               (problem.madeWith.empty() ? "" : ", written by Tindlewick " + problem.madeWith) +
               "; this version reads format " + std::to_string(kProjectFormat) +
               (problem.madeWith.empty()
                    ? " and older: update Tindlewick"
                    : " and older: update Tindlewick to " + problem.madeWith + " or later");
    case Kind::NotKeyValue:
        return at + Quoted(problem.value) +
               " is not a setting: each line is KEY = VALUE, a comment after #, or blank";
    case Kind::UnknownKey:
        return at + Quoted(problem.key) + " is no key of a project; --list-options json lists the options";
    case Kind::RepeatedKey:
        return at + problem.key + " is given a second time; give it once";
    case Kind::BadValue:
        return at + problem.key + " " + Quoted(problem.value) + " is not " + expectedValue(problem);
    case Kind::MissingKey:
        return (problem.line == 0 ? file + ": " : at) + problem.key +
               " is missing; the file may have been cut short or edited by hand";
    case Kind::CutOff:
        return at + "the last line does not end: the file was cut short";
    case Kind::PartOfNoField:
        return at + problem.key + " comes before any form-field line, whose field it belongs to";
    }
    return {};
}

// Walks the value one code point at a time, with DecodeUtf8 moving i past each one. Printable
// characters are copied byte for byte. Control characters and invalid bytes are escaped a byte at
// a time, so U+0085 (bytes C2 85) shows as \xC2\x85.
std::string Quoted(std::string_view value) {
    std::string out = "'";
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(value, i);
        // A replacement character that took a single byte stands for an undecodable byte. A real
        // U+FFFD in the input takes three bytes and is kept as given.
        const bool invalid = c == kReplacementCharacter && i - start == 1;
        // Covers the C0 controls below 0x20, DEL at 0x7F and the C1 controls up to 0x9F.
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (invalid || control) {
            for (std::size_t k = start; k < i; ++k)
                out += escaped(static_cast<unsigned char>(value[k]));
        } else {
            out += value.substr(start, i - start);
        }
    }
    return out + "'";
}

std::string FormFieldLine(std::string_view given, const FormField& field) {
    // With a label, the field shows as "First name" ('FNAME'); without one, only its quoted name
    // appears.
    const std::string name =
        field.label.empty() ? Quoted(field.name) : "\"" + field.label + "\" (" + Quoted(field.name) + ")";
    const std::string start = std::string(given) + ": " + name;
    const std::string ask = "; add --ask " + Quoted(field.name) + " to ask for it";
    // The checks go in order: unsendable, required, asked, then not asked. Only the last case adds
    // the --ask hint, since in the others asking is either impossible or already done.
    if (field.kind == FormFieldKind::Unsendable)
        return start + (field.required
                            ? " is required by the form, and the box cannot ask for a file, colour "
                              "or range; your provider may refuse sign-ups without it"
                            : " is a file, colour or range field, which the box does not send");
    if (field.required)
        return start + " is required by the form; the box asks for it";
    if (field.asked)
        return start + " is asked, as --ask chose";
    // An empty untouched value means the provider's form would send nothing for the field.
    // Otherwise the box sends the form's own value unchanged.
    return start +
           (field.untouched.empty() ? " is not asked, and not sent, as the untouched form does not send it"
                                    : " is not asked; sent as the form has it") +
           ask;
}

std::string ProblemLine(std::string_view option, const Problem& problem) {
    // The problem's own text is the value shown after the option.
    return ProblemLine(option, problem.text, problem);
}

std::string ProblemLine(std::string_view option, std::string_view value, const Problem& problem) {
    // Most lines start from `given`. Cases whose quoted value would mislead build from the option
    // alone: an empty e-mail field name, a hidden field given as "=VALUE" (shown by putting "="
    // before limit), and one unknown tool out of a list.
    const std::string given = std::string(option) + " " + Quoted(value);
    const std::string form = "the sign-up form your provider gives, from <form to </form>";
    switch (problem.kind) {
    case Problem::Kind::DelayEmpty:
        return given + " has no number; give a number of seconds such as 5 or 2.5, or 0 for no delay";
    case Problem::Kind::DelayNotANumber:
        return given + " is not a number of seconds; use digits with a period for a fraction, such as 5 or "
                       "2.5 (no thousands separators, no exponent)";
    case Problem::Kind::DelayTooLong:
        // limit is text and is inserted as it stands. The day count after it is fixed wording.
        return given + " is too long: browsers hold at most " + problem.limit + " seconds (about 24.8 days)";
    case Problem::Kind::PageNotWritten:
    case Problem::Kind::SiteFileNotWritten:
        // For files that could not be written, text holds the path and limit the reason, so the
        // option is not named.
        return Quoted(problem.text) + " could not be written: " + problem.limit;
    case Problem::Kind::ColorNotCss:
    case Problem::Kind::HoverColorNotCss:
    case Problem::Kind::BoxColorNotCss:
    case Problem::Kind::BoxTextColorNotCss:
        return given + " is not a CSS colour; give one such as #CC0000, #C00, gold, rgb(0, 128, 255) or "
                       "hsl(120, 100%, 25%)";
    case Problem::Kind::ActionNotWebAddress:
        return given + " is not a web address; give the provider's form address, beginning with https://";
    case Problem::Kind::ActionHasBlanks:
        return given + " holds blanks or control characters, which a web address cannot";
    case Problem::Kind::EmailFieldNameEmpty:
        return std::string(option) + " is empty; give the name of the provider's e-mail field, such as email";
    case Problem::Kind::EmailFieldNameHasControls:
    case Problem::Kind::HiddenFieldNameHasControls:
        return given + " holds control characters, which a field name cannot";
    case Problem::Kind::HiddenFieldNameEmpty:
        return std::string(option) + " " + Quoted("=" + problem.limit) + " has no name; give NAME=VALUE";
    case Problem::Kind::ExitSensitivityOutOfRange:
        return given + " is out of range; give a number of pixels from 0 to " + problem.limit;
    case Problem::Kind::ScrollPercentOutOfRange:
        return given + " is out of range; give a percentage of the page from 1 to " + problem.limit +
               ", or 0 to leave it out";
    case Problem::Kind::VisibleSecondsOutOfRange:
        return given + " is out of range; give a number of seconds from 1 to " + problem.limit +
               ", or 0 to leave it out";
    case Problem::Kind::PageViewsOutOfRange:
        return given + " is out of range; give a page of the visit from 1 to " + problem.limit +
               ", or 0 to leave it out";
    case Problem::Kind::MinWidthOutOfRange:
    case Problem::Kind::MaxWidthOutOfRange:
        return given + " is out of range; give a width in CSS pixels from 1 to " + problem.limit +
               ", or 0 for no limit";
    case Problem::Kind::WidthsCrossed:
        // other holds the --min-width value that this maximum falls below.
        return given + " is less than --min-width " + Quoted(problem.other) +
               "; no window would be both, so the triggers would never open the box";
    case Problem::Kind::LinkFragmentNotSimple:
        return given + " is not a fragment the box can find in links; give letters, digits and -._~ only, "
                       "such as subscribe";
    case Problem::Kind::PauseAfterCloseOutOfRange:
    case Problem::Kind::PauseAfterSubscribeOutOfRange:
        return given + " is out of range; give a number of days from 1 to " + problem.limit +
               ", or 0 for the browser session";
    case Problem::Kind::PhoneWidthOutOfRange:
        return given + " is out of range; give a width in CSS pixels from 1 to " + problem.limit +
               ", or 0 for no phone layout";
    case Problem::Kind::TeaserWithInline:
        return "--teaser cannot go with --layout inline: a form in the page is always shown and has no close "
               "button to bring it back from";
    case Problem::Kind::PhoneLayoutInline:
        return "--phone-layout cannot be inline; give modal, corner, bar-top or bar-bottom";
    case Problem::Kind::FilesPathNotSitePath:
        return given +
               " is not a folder of the site; give a path from its top, such as / or /assets/ (letters, "
               "digits and -._~ between the slashes)";
    case Problem::Kind::ProviderFormNoForm:
        return given + " holds no form; give the whole of " + form;
    case Problem::Kind::ProviderFormSeveralForms:
        return given + " holds " + problem.limit + " forms; keep only " + form;
    case Problem::Kind::ProviderFormNoEmailInput:
        return given + " has a form without an e-mail input; give " + form;
    case Problem::Kind::ProviderFormActionNotWebAddress:
        return given +
               (problem.text.empty()
                    ? " has a form without an address to post to (no action)"
                    : " has a form that posts to " + Quoted(problem.text) + ", which is not a web address") +
               "; give the form your provider gives, whose action begins with https://";
    case Problem::Kind::ProviderFormTooLarge:
        return given + " is too large or too deeply nested to read as a sign-up form; give only " + form;
    case Problem::Kind::ProviderFormFrameEmbed:
        return given + " loads its sign-up form in a frame from " + Quoted(problem.text) +
               ", so the form is not in it; " + kAskForPlainForm;
    case Problem::Kind::ProviderFormScriptEmbed:
        return given + " holds a script" + (problem.text.empty() ? "" : " from " + Quoted(problem.text)) +
               " that builds the sign-up form in the browser, so the form is not in it; " + kAskForPlainForm;
    case Problem::Kind::ProviderFormPlaceholderAction:
        return given + " has a form whose address " + Quoted(problem.text) +
               " stands in until the provider's script puts in the real one; " + kAskForPlainForm;
    case Problem::Kind::BoxContrastTooLow:
        // limit carries the measured contrast, already worded as text. The least allowed contrast
        // is worded by ContrastRatioText so that both read alike.
        return given + " on --box-color " + Quoted(problem.other) + " has a contrast of only " +
               problem.limit + "; text needs at least " + ContrastRatioText(kLeastTextContrast) +
               " to be read, so make one of them lighter or darker";
    case Problem::Kind::LanguageTagMalformed:
        return given + " is not a language tag; give one such as de, pt-BR, es-419 or zh-Hant";
    case Problem::Kind::AnalyticsUnknownTool:
        return std::string(option) + " " + Quoted(problem.text) + " is not one of " + problem.limit +
               "; join several with commas, as in ga4,plausible";
    case Problem::Kind::AnalyticsAutoWithOthers:
        return given + " names auto with other tools; auto alone tells whichever of them is on the page";
    case Problem::Kind::ConsentCookieMalformed:
        return given + " is not a cookie's name; give NAME, or NAME=TEXT for a value that holds TEXT, such "
                       "as CookieConsent=statistics:true";
    }
    // Reached for any kind the switch does not handle, which still gives a line naming the option
    // and value.
    return given + " is refused";
}

std::string OptionOf(const Problem& problem) {
    // The option is looked up from the kind's row in the table. An empty name gives an empty
    // result; otherwise "--" is put in front, so "scroll" becomes "--scroll".
    const std::string_view name = RowOf(problem.kind).option;
    return name.empty() ? std::string() : "--" + std::string(name);
}

} // namespace tindlewick::cli
