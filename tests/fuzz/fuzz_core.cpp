// Settings from bytes, every snippet and the page built, and the properties that keep pages sound.
#include "digest/sha384.h"
#include "generator/delay.h"
#include "generator/options.h"
#include "generator/popup.h"
#include "generator/project.h"
#include "generator/site_files.h"
#include "generator/utf8.h"
#include "preview/preview_page.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace tindlewick;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Between the quotes of `var msgstr='...'` nothing may end the string or the script element.
void checkMessageLine(const std::string& script) {
    const auto start = script.find("var msgstr='") + 12;
    const auto end = script.find("';\r\n", start);
    check(end != std::string::npos);
    const std::string_view literal(script.data() + start, end - start);
    check(literal.find('\r') == std::string_view::npos && literal.find('\n') == std::string_view::npos);
    check(literal.find("</") == std::string_view::npos && literal.find("<!") == std::string_view::npos);
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\')
            ++i; // an escape and the character it escapes
        else
            check(literal[i] != '\'');
    }
}

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The same settings with every text a plain "x": the markup the template alone makes.
PopupSettings plain(PopupSettings s) {
    s.strMessage = "x";
    for (const LineSetting& setting : kLineSettings)
        s.*setting.field = "x";
    s.modern.action = s.modern.action.empty() ? "" : "https://x.example";
    s.modern.emailField = "x";
    for (HiddenField& field : s.modern.hiddenFields)
        field = {"x", "x"};
    s.modern.thanks = "x";
    s.modern.boxColor = s.modern.boxTextColor = "x";
    s.modern.filesPath = IsSitePath(s.modern.filesPath) ? "/x" : "x";
    for (std::string* words : {&s.modern.heading, &s.modern.emailLabel, &s.modern.submitCaption,
                               &s.modern.closeName, &s.modern.optionalMark, &s.modern.neverAgainText})
        *words = words->empty() ? "" : "x";
    for (FormField& field : s.modern.formFields) {
        field.name = field.label = field.value = "x";
        for (WordingPart& part : field.wording)
            part = {"x", part.link.empty() ? "" : "https://x.example"};
        for (FieldChoice& choice : field.choices)
            choice = {"x", "x", choice.chosen};
        for (std::string& value : field.untouched)
            value = "x";
    }
    return s;
}

// Whatever the settings, they add no markup: outside the script every '<' is the template's, as is every
// rule of the style sheet, and inside a script nothing can end it or open a comment.
void checkNoMarkupFromSettings(const PopupSettings& s, const GeneratorState& state) {
    GeneratorState reference;
    BuildSnippets(plain(s), reference, Sha384);
    const auto scriptAt = [](const std::string& snippet) {
        return std::min(snippet.find("<script>"), snippet.size());
    };
    for (const auto member :
         {&GeneratorState::strScript, &GeneratorState::strButtonCode, &GeneratorState::strBodyTag}) {
        const std::string& got = state.*member;
        const std::string& want = reference.*member;
        const std::string_view markup(got.data(), scriptAt(got));
        const std::string_view wantMarkup(want.data(), scriptAt(want));
        const bool html = s.style == PopupStyle::Modern;
        if (html) {
            check(count(markup, "<") == count(wantMarkup, "<"));
            if (member == &GeneratorState::strScript) // the style sheet: colours add no rule
                check(count(markup, "{") == count(wantMarkup, "{") &&
                      count(markup, ";") == count(wantMarkup, ";"));
        }
        for (const std::string_view marker : {"</", "<!"})
            check(count(got, marker) == count(want, marker));
    }
    // Separate files: the style sheet's rules and declarations are the template's, and neither file holds
    // more of what would end an element or open a comment, were it pasted inline after all.
    check(state.siteFiles.size() == reference.siteFiles.size());
    for (std::size_t i = 0; i < state.siteFiles.size(); ++i) {
        const std::string& got = state.siteFiles[i].bytes;
        const std::string& want = reference.siteFiles[i].bytes;
        const bool sheet = state.siteFiles[i].name.ends_with(".css");
        for (const std::string_view marker : {"{", ";", "</", "<!"})
            check((!sheet && marker.size() == 1) || count(got, marker) == count(want, marker));
    }
}

// A project of the settings reads back as exactly them, or is refused for a value no window or command line
// gives (text that is not UTF-8, a number out of range, a form field without a name); never as other
// settings.
void checkProjectRoundTrip(const PopupSettings& s) {
    const std::string text = ProjectText(s);
    const ProjectReading read = ReadProject(text);
    if (const auto* back = std::get_if<PopupSettings>(&read)) {
        check(*back == s);
        return;
    }
    const ProjectProblem::Kind kind = std::get<ProjectProblem>(read).kind;
    check(kind == ProjectProblem::Kind::BadValue || kind == ProjectProblem::Kind::NotUtf8);
}

// A field of a provider's form as a hand-edited ini file could hold it: any kind, any text, a choice
// marked chosen or not, any place.
FormField consumeFormField(FuzzedDataProvider& in) {
    FormField field;
    field.kind = static_cast<FormFieldKind>(in.ConsumeIntegralInRange(0, 5));
    field.name = in.ConsumeRandomLengthString(40);
    field.label = in.ConsumeRandomLengthString(60);
    const int parts = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < parts; ++i) {
        std::string text = in.ConsumeRandomLengthString(40);
        field.wording.push_back({std::move(text), in.ConsumeBool() ? in.ConsumeRandomLengthString(60) : ""});
    }
    field.type = in.ConsumeRandomLengthString(12);
    field.value = in.ConsumeRandomLengthString(20);
    const int choices = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < choices; ++i) {
        std::string value = in.ConsumeRandomLengthString(20);
        std::string label = in.ConsumeRandomLengthString(20);
        field.choices.push_back({std::move(value), std::move(label), in.ConsumeBool()});
    }
    field.multiple = in.ConsumeBool();
    field.required = in.ConsumeBool();
    field.asked = in.ConsumeBool();
    field.position = in.ConsumeIntegralInRange<std::size_t>(0, 6);
    const int untouched = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < untouched; ++i)
        field.untouched.push_back(in.ConsumeRandomLengthString(20));
    return field;
}

// A value for an option row of the table, by its kind: for a number 0, in range or past either end; for a
// choice one of its words; for a text one of `likely` or any text.
std::string consumeRowValue(FuzzedDataProvider& in, const OptionRow& row) {
    // Colours that parse, translucent ones among them, as often as any text; a language the box knows, one it
    // does not; a fragment; a provider's address and a folder of the site.
    static const std::vector<std::string> kColors = {"#ffffff", "#777777", "navy", "rgb(0 0 0 / 0.3)",
                                                     "hsla(60, 100%, 90%, 0.5)"};
    static const std::vector<std::string> kTags = {"", "ar", "pt-BR", "fa-IR"};
    static const std::vector<std::string> kFragments = {"", "subscribe", "#join-us"};
    static const std::vector<std::string> kActions = {"https://list.example.com/s?u=1&id=2"};
    static const std::vector<std::string> kPaths = {"/assets/box/"};
    static const std::vector<std::string> kTools = {"auto", "ga4,plausible", "gtm", "matomo,fathom,umami"};
    static const std::vector<std::string> kConsentCookies = {"CookieConsent=statistics:true", "consent"};
    static const std::vector<std::string> kNone = {""};
    switch (row.kind) {
    case OptionKind::WholeNumber:
        if (in.ConsumeBool())
            return std::to_string(row.special.value_or(row.least));
        return std::to_string(in.ConsumeIntegralInRange(row.least - 5, row.most + row.most / 5 + 5));
    case OptionKind::Choice:
        return std::string(
            row.choices[in.ConsumeIntegralInRange<std::size_t>(0, row.choices.size() - 1)].word);
    case OptionKind::Switch:
    case OptionKind::File:
        return in.ConsumeBool() ? "true" : "false";
    case OptionKind::Text:
    case OptionKind::Colour:
    case OptionKind::List:
        break;
    }
    const std::vector<std::string>& likely = row.kind == OptionKind::Colour ? kColors
                                             : row.name == "lang"           ? kTags
                                             : row.name == "open-link"      ? kFragments
                                             : row.name == "action"         ? kActions
                                             : row.name == "files-path"     ? kPaths
                                             : row.name == "analytics"      ? kTools
                                             : row.name == "consent-cookie" ? kConsentCookies
                                                                            : kNone;
    if (in.ConsumeBool())
        return likely[in.ConsumeIntegralInRange<std::size_t>(0, likely.size() - 1)];
    return in.ConsumeRandomLengthString(row.name == "thanks" ? 200 : 40);
}

// Every modern option from the bytes, whatever the style: the classic style must ignore them. Each row of the
// option table by its kind; the lists, and values no row's words give, by code of their own.
void consumeModernOptions(FuzzedDataProvider& in, PopupSettings& s) {
    s.style = in.ConsumeBool() ? PopupStyle::Modern : PopupStyle::Classic;
    for (const OptionRow& row : kOptions)
        if ((row.rules & kModernOnly) && !std::holds_alternative<std::monostate>(row.field))
            SetOptionText(row, s, consumeRowValue(in, row));
    ModernOptions& modern = s.modern;
    const int hidden = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < hidden; ++i) {
        std::string name = in.ConsumeRandomLengthString(40);
        modern.hiddenFields.push_back({std::move(name), in.ConsumeRandomLengthString(40)});
    }
    // Past the last hidden field too: the box puts the e-mail input last then.
    modern.emailPosition = in.ConsumeIntegralInRange<std::size_t>(0, 4);
    const int fields = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < fields; ++i)
        modern.formFields.push_back(consumeFormField(in));
    // A method and an encoding no form should have, as code outside the window could set them.
    if (in.ConsumeBool())
        modern.method = "dialog";
    if (in.ConsumeBool())
        modern.enctype = "application/json";
}

// The classic snippets are the same with the modern options left as they open.
void checkClassicIgnoresModernOptions(const PopupSettings& s, const GeneratorState& state) {
    PopupSettings opened = s;
    opened.modern = ModernOptions{};
    GeneratorState reference;
    BuildSnippets(opened, reference, Sha384);
    check(state.strScript == reference.strScript && state.strButtonCode == reference.strButtonCode &&
          state.strBodyTag == reference.strBodyTag && state.intDays == reference.intDays);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes as a project file, as a hand edit or a broken disk may leave one: what reads, writes back as
    // a file that reads the same.
    const ProjectReading file = ReadProject(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* read = std::get_if<PopupSettings>(&file)) {
        const ProjectReading again = ReadProject(ProjectText(*read));
        check(std::holds_alternative<PopupSettings>(again) && std::get<PopupSettings>(again) == *read);
    }

    FuzzedDataProvider in(data, size);
    PopupSettings s;
    s.trigger = static_cast<PopupTrigger>(in.ConsumeIntegralInRange(0, 3));
    s.frequency = static_cast<PopupFrequency>(in.ConsumeIntegralInRange(0, 2));
    const char* const separators[] = {".", ",", "\u066B"};
    const std::string_view separator = separators[in.ConsumeIntegralInRange(0, 2)];
    const std::string delayText = in.ConsumeRandomLengthString(40);
    for (const LineSetting& setting : kLineSettings)
        s.*setting.field = in.ConsumeRandomLengthString(200);
    consumeModernOptions(in, s);
    s.strMessage = in.ConsumeRemainingBytesAsString();

    const Result<double> delay = ParseDelay(delayText, separator);
    check(delay.ok() == delay.problems().empty());
    if (!delay.ok())
        return 0;
    s.intTime = delay.value();
    checkProjectRoundTrip(s);

    GeneratorState state;
    BuildSnippets(s, state, Sha384);
    checkNoMarkupFromSettings(s, state);
    const std::string page = PreviewPageBytes(state);
    if (s.style == PopupStyle::Modern)
        return 0;
    checkClassicIgnoresModernOptions(s, state);

    check(state.strScript.size() >= 13 &&
          state.strScript.compare(state.strScript.size() - 13, 13, "</Script>    ") == 0);
    // Escaping leaves no raw line break in any setting, so only the timer block matches this.
    check((state.strScript.find("\r\nfunction winTimer() {\r\n") != std::string::npos) == (s.intTime != 0));
    checkMessageLine(state.strScript);

    bool validInput = IsValidUtf8(s.strMessage);
    for (const LineSetting& setting : kLineSettings)
        validInput = validInput && IsValidUtf8(s.*setting.field);
    if (validInput)
        check(IsValidUtf8(state.strScript));
    for (const char c : page)
        check(static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) >= 0xA0);
    return 0;
}
