#include "cli/command_line.h"

#include "cli/problem_line.h"
#include "generator/delay.h"
#include "generator/languages.h"
#include "generator/problem_kinds.h"
#include "generator/utf8.h"
#include "provider/provider_form.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <system_error>
#include <utility>

namespace tindlewick::cli {
namespace {

// Options whose text goes to a settings field as given: a field of both styles, or of the modern one.
struct TextOption {
    const char* name;
    const char* help;
    std::string PopupSettings::*field = nullptr;
    std::string ModernOptions::*modernField = nullptr;
};

const TextOption kTextOptions[] = {
    {"--email", "the address that receives the subscriptions", &PopupSettings::strEmail},
    {"--subject", "the subject of the subscription mail", &PopupSettings::strSubject},
    {"--button-text", "the subscribe button's caption", &PopupSettings::strButtonText},
    {"--color", "the button's colour (modern style: a CSS colour)", &PopupSettings::intDColor},
    {"--hover-color", "the button's colour under the mouse pointer (modern style: a CSS colour)",
     &PopupSettings::intMColor},
    {"--action", "modern style: the e-mail provider's form address (http or https); default: mail to --email",
     nullptr, &ModernOptions::action},
    {"--email-field", "modern style: the name of the provider's e-mail field", nullptr,
     &ModernOptions::emailField},
    {"--thanks",
     "modern style: what the box says once the visitor has subscribed; default: what happens next on the "
     "chosen route",
     nullptr, &ModernOptions::thanks},
    {"--box-color", "modern style: the box's background (a CSS colour)", nullptr, &ModernOptions::boxColor},
    {"--box-text-color",
     "modern style: the box's text colour (a CSS colour), in a contrast of at least 4.5:1 to --box-color",
     nullptr, &ModernOptions::boxTextColor},
    {"--lang",
     "modern style: the box's language as a BCP 47 tag, such as de or pt-BR: its lang, its direction and "
     "the default of its fixed texts; default: the page's language, with English texts",
     nullptr, &ModernOptions::lang},
    {"--heading", "modern style: the box's heading; default: --button-text", nullptr,
     &ModernOptions::heading},
    {"--email-label", "modern style: the e-mail field's label; default: in the --lang language", nullptr,
     &ModernOptions::emailLabel},
    {"--submit-caption", "modern style: the box's submit button's caption; default: --button-text", nullptr,
     &ModernOptions::submitCaption},
    {"--close-name",
     "modern style: the close button's name for screen readers; default: in the --lang language", nullptr,
     &ModernOptions::closeName},
    {"--optional-mark",
     "modern style: what follows the label of a field the visitor may leave empty; default: in the --lang "
     "language, such as (optional)",
     nullptr, &ModernOptions::optionalMark},
    {"--dont-show-again-text",
     "modern style, with --dont-show-again: the caption of the box's button for not seeing it again; "
     "default: "
     "in the --lang language, such as Don't show this again",
     nullptr, &ModernOptions::neverAgainText},
};

// The options that set what --lang gives a default for when it knows the language.
constexpr std::string_view kFixedTextOptions =
    "--email-label, --close-name, --optional-mark, --dont-show-again-text and --thanks";

std::string& fieldOf(const TextOption& option, PopupSettings& settings) {
    return option.field != nullptr ? settings.*option.field : settings.modern.*option.modernField;
}

// The options that only the modern style uses, for the check against --style classic.
const char* const kModernOnly[] = {"--action",
                                   "--email-field",
                                   "--hidden",
                                   "--email-position",
                                   "--method",
                                   "--enctype",
                                   "--submit",
                                   "--thanks",
                                   "--box-color",
                                   "--box-text-color",
                                   "--exit-sensitivity",
                                   "--provider-form",
                                   "--ask",
                                   "--files",
                                   "--files-path",
                                   "--scroll",
                                   "--time",
                                   "--page-views",
                                   "--open-link",
                                   "--min-width",
                                   "--max-width",
                                   "--pause-after-close",
                                   "--pause-after-subscribe",
                                   "--dont-show-again"};
// The box's language and words, modern only as well.
const char* const kModernWordsOnly[] = {
    "--lang",           "--dir",        "--heading",       "--email-label",
    "--submit-caption", "--close-name", "--optional-mark", "--dont-show-again-text"};

// What only a provider's form uses: without --action or --provider-form the box mails the address.
const char* const kProviderOnly[] = {"--email-field", "--hidden",  "--email-position",
                                     "--method",      "--enctype", "--submit"};

// The words an enumerated option takes, and what each means.
template <typename T> using Choices = std::vector<std::pair<std::string, T>>;

const Choices<PopupTrigger> kTriggers = {{"entry", PopupTrigger::Entry},
                                         {"exit", PopupTrigger::Exit},
                                         {"both", PopupTrigger::EntryAndExit},
                                         {"none", PopupTrigger::None}};
const Choices<PopupFrequency> kFrequencies = {{"every-time", PopupFrequency::EveryTime},
                                              {"once-per-session", PopupFrequency::OncePerSession},
                                              {"weekly", PopupFrequency::Weekly}};
const Choices<std::string> kMethods = {{"post", "post"}, {"get", "get"}};
// The browser's default encoding is written as no enctype at all.
const Choices<std::string> kEncodings = {{"multipart/form-data", "multipart/form-data"},
                                         {"text/plain", "text/plain"},
                                         {"application/x-www-form-urlencoded", ""}};
const Choices<SubmitTarget> kSubmitTargets = {{"new-tab", SubmitTarget::NewTab},
                                              {"same-window", SubmitTarget::SameWindow},
                                              {"hidden-frame", SubmitTarget::HiddenFrame}};
const Choices<BoxDirection> kDirections = {
    {"auto", BoxDirection::Auto}, {"ltr", BoxDirection::LeftToRight}, {"rtl", BoxDirection::RightToLeft}};
const Choices<PopupStyle> kStyles = {{"classic", PopupStyle::Classic}, {"modern", PopupStyle::Modern}};
const Choices<Print> kPrints = {{"head", Print::Head}, {"body", Print::Body},     {"button", Print::Button},
                                {"page", Print::Page}, {"policy", Print::Policy}, {"all", Print::All}};

// Options that cannot be given together: the second is refused when the first is there too.
const std::pair<const char*, const char*> kConflicts[] = {
    {"--message", "--message-file"},         {"--provider-form", "--action"},
    {"--provider-form", "--email-field"},    {"--provider-form", "--hidden"},
    {"--provider-form", "--email-position"}, {"--provider-form", "--method"},
    {"--provider-form", "--enctype"}};

template <typename T> std::string joined(const Choices<T>& choices, std::string_view separator) {
    std::string out;
    for (const auto& [name, value] : choices)
        out += (out.empty() ? "" : std::string(separator)) + name;
    return out;
}

template <typename T> std::string nameOf(const Choices<T>& choices, T wanted) {
    for (const auto& [name, value] : choices)
        if (value == wanted)
            return name;
    return {};
}

template <typename T> T chosen(std::string_view option, const std::string& given, const Choices<T>& choices) {
    for (const auto& [name, value] : choices)
        if (given == name)
            return value;
    throw UsageError{std::string(option) + " " + Quoted(given) + " is not one of " + joined(choices, ", ")};
}

std::string withDefault(std::string_view help, std::string_view value) {
    return std::string(help) + "; default " + std::string(value);
}

// A line break typed as LF or CR+LF becomes CR+LF, the form the generator expects.
std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string systemReason() {
    return errno == 0 ? std::string() : ": " + std::generic_category().message(errno);
}

// The bytes of a file named on the command line, or of standard input for "-".
std::string readFile(std::string_view option, const std::string& path) {
    const std::string given = std::string(option) + " " + Quoted(path);
    std::string text;
    errno = 0;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad())
            throw UsageError{given + ": standard input cannot be read" + systemReason()};
    } else {
        std::ifstream in(path, std::ios::binary);
        try {
            if (in)
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) { // a folder, or a failing disk
            in.setstate(std::ios::badbit);
        }
        if (!in.is_open() || in.bad())
            throw UsageError{given + " cannot be read" + systemReason()};
    }
    return text;
}

std::string readMessageFile(const std::string& path) {
    std::string text = readFile("--message-file", path);
    if (!IsValidUtf8(text))
        throw UsageError{"the message in --message-file " + Quoted(path) + " is not valid UTF-8"};
    return text;
}

ProviderForm readProviderForm(const std::string& path) {
    const std::string text = readFile("--provider-form", path);
    if (!IsValidUtf8(text))
        throw UsageError{"--provider-form " + Quoted(path) + " is not valid UTF-8; save the form as UTF-8"};
    Result<ProviderForm> form = ReadProviderForm(text);
    if (!form.ok())
        throw UsageError{ProblemLine("--provider-form", path, form.problem())};
    return form.value();
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The options, their help, and what each does to the request.
class CommandLine {
  public:
    CommandLine();
    std::variant<Request, ShowText> read(std::vector<std::string> args);
    std::vector<std::string> optionNames() const;

  private:
    void addMessageOptions();
    void addTextOptions();
    template <typename T>
    void addChoice(const char* name, const char* help, T& target, const Choices<T>& choices);
    void addDelay();
    void addModernOptions();
    void addWholeNumber(const char* name, const char* help, const char* unit, int& target);
    void addTriggerOptions();
    void addProviderFormOptions();
    void addProviderForm();

    void parse(std::vector<std::string> args);
    bool takesValue(const std::string& name) const;
    std::vector<std::string> withEmptyValuesKept(const std::vector<std::string>& args) const;
    std::string missingValue(const std::string& last, const CLI::ParseError& error) const;
    void refuseFlagValues() const;
    void refuseExtras() const;
    void refuseInvalidUtf8() const;
    void checkCombinations() const;
    void checkEmailPosition() const;
    void checkSettings() const;
    void noteUnknownLanguage();
    void takeMessage();
    void takeProviderForm();
    void askFormFields(ProviderForm& form) const;

    CLI::App m_app;
    Request m_request;
    std::string m_message;
    std::string m_messageFile;
    std::string m_providerFormFile;
    std::vector<std::string> m_asked;
    CLI::Option* m_help = nullptr;
    CLI::Option* m_version = nullptr;
};

CommandLine::CommandLine()
    : m_app("Writes the snippets of a \"subscribe\" pop-up for a web page.", std::string(kProgram)) {
    // As given more than once, the last one counts; unknown arguments are worded by refuseExtras.
    m_app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    m_app.allow_extras();
    m_app.footer("Options left out take the main window's opening values.");
    // Plain flags rather than CLI11's own, so that "--help=x" is refused like any flag given a value.
    m_app.set_help_flag();

    addMessageOptions();
    addTextOptions();
    addChoice("--trigger",
              "when the pop-up opens: on entry after --delay, on exit intent, both, or (modern style) none, "
              "leaving it to --scroll, --time, --page-views and --open-link",
              m_request.settings.trigger, kTriggers);
    addChoice("--frequency", "how often a visitor sees it", m_request.settings.frequency, kFrequencies);
    addDelay();
    addChoice("--style", "classic: a confirm box started from the <body> tag; modern: an in-page box",
              m_request.settings.style, kStyles);
    addModernOptions();
    addTriggerOptions();
    addProviderFormOptions();
    addProviderForm();
    addChoice("--print", "what to write to standard output", m_request.print, kPrints);
    m_help = m_app.add_flag("--help")->description("show this help and exit");
    m_version = m_app.add_flag("--version")->description("show the version and exit");
}

void CommandLine::addMessageOptions() {
    m_app
        .add_option("--message", m_message,
                    "the message (classic style: in the confirm box); LF and CR+LF line breaks both become "
                    "CR+LF; default the main window's message")
        ->type_name("TEXT");
    m_app
        .add_option("--message-file", m_messageFile,
                    "read the message from FILE (UTF-8); '-' reads standard input")
        ->type_name("FILE");
}

void CommandLine::addTextOptions() {
    for (const TextOption& option : kTextOptions) {
        std::string& field = fieldOf(option, m_request.settings);
        const char* type = std::string_view(option.name) == "--action" ? "URL" : "TEXT";
        // A field that opens empty means something else than an empty text; its help says what.
        const std::string help =
            field.empty() ? std::string(option.help) : withDefault(option.help, Quoted(field));
        m_app.add_option(option.name, field, help)->type_name(type);
    }
}

template <typename T>
void CommandLine::addChoice(const char* name, const char* help, T& target, const Choices<T>& choices) {
    const auto take = [name, &target, &choices](const std::string& given) {
        target = chosen(name, given, choices);
    };
    m_app.add_option_function<std::string>(name, take, withDefault(help, nameOf(choices, target)))
        ->type_name(joined(choices, "|"));
}

void CommandLine::addDelay() {
    const auto take = [this](const std::string& text) {
        const Result<double> delay = ParseDelay(text, ".");
        if (!delay.ok())
            throw UsageError{ProblemLine("--delay", delay.problem())};
        m_request.settings.intTime = delay.value();
    };
    m_app
        .add_option_function<std::string>(
            "--delay", take,
            withDefault("seconds before the pop-up opens, such as 5 or 2.5 (a period before a fraction)",
                        DefaultDelayText()))
        ->type_name("SECONDS");
}

void CommandLine::addModernOptions() {
    const auto hidden = [this](const std::vector<std::string>& all) {
        for (const std::string& given : all) {
            const std::size_t equals = given.find('=');
            if (equals == std::string::npos)
                throw UsageError{"--hidden " + Quoted(given) +
                                 " has no '='; give NAME=VALUE, as in --hidden list=42"};
            m_request.settings.modern.hiddenFields.push_back(
                {given.substr(0, equals), given.substr(equals + 1)});
        }
    };
    m_app
        .add_option_function<std::vector<std::string>>(
            "--hidden", hidden,
            "modern style: a field the provider's form posts as it is "
            "(a list id, an empty spam trap); repeatable")
        ->type_name("NAME=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    const auto sensitivity = [this](const std::string& given) {
        int pixels = 0;
        const auto [end, ec] = std::from_chars(given.data(), given.data() + given.size(), pixels);
        if (given.empty() || ec != std::errc() || end != given.data() + given.size())
            throw UsageError{"--exit-sensitivity " + Quoted(given) +
                             " is not a whole number of pixels, such as 20"};
        m_request.settings.modern.exitSensitivity = pixels;
    };
    m_app
        .add_option_function<std::string>(
            "--exit-sensitivity", sensitivity,
            withDefault(
                "modern style: how near the top edge, in pixels, leaving the page counts as exit intent",
                std::to_string(m_request.settings.modern.exitSensitivity)))
        ->type_name("PIXELS");
    const auto files = [this](const std::string& folder) {
        if (folder.empty())
            throw UsageError{"--files needs a folder to write the two files into, such as --files ."};
        m_request.filesFolder = folder;
        m_request.settings.modern.separateFiles = true;
    };
    m_app
        .add_option_function<std::string>(
            "--files", files,
            "modern style: write the box's script and style sheet into FOLDER as two files for your site "
            "(named by their content), load them from the snippets with integrity checks and no inline code, "
            "for a site whose Content-Security-Policy allows no 'unsafe-inline'; --print all or policy "
            "then shows the policy the site needs")
        ->type_name("FOLDER");
    m_app
        .add_option("--files-path", m_request.settings.modern.filesPath,
                    withDefault("modern style, with --files: the folder of your site the two files are put "
                                "in, as a path from its top",
                                m_request.settings.modern.filesPath))
        ->type_name("PATH");
    addChoice("--dir", "modern style: which way the box's text runs; auto: as --lang's language is written",
              m_request.settings.modern.direction, kDirections);
}

// A number the core checks for range; the command line only refuses what is not a whole number.
void CommandLine::addWholeNumber(const char* name, const char* help, const char* unit, int& target) {
    const auto take = [name, unit, &target](const std::string& given) {
        int number = 0;
        const auto [end, ec] = std::from_chars(given.data(), given.data() + given.size(), number);
        if (given.empty() || ec != std::errc() || end != given.data() + given.size())
            throw UsageError{std::string(name) + " " + Quoted(given) + " is not a whole number of " + unit};
        target = number;
    };
    m_app.add_option_function<std::string>(name, take, help)->type_name("N");
}

// The triggers besides --trigger's, which add to it, and the widths at which any trigger may open the box.
void CommandLine::addTriggerOptions() {
    ModernOptions& modern = m_request.settings.modern;
    addWholeNumber("--scroll",
                   "modern style: also open the box once the visitor has read this percentage of the page, "
                   "1 to 100",
                   "percent, such as 50", modern.scrollPercent);
    addWholeNumber("--time",
                   "modern style: also open the box after this many seconds on the page, counted while its "
                   "tab is visible, 1 to 3600",
                   "seconds, such as 30", modern.visibleSeconds);
    addWholeNumber("--page-views",
                   "modern style: also open the box from the N-th page of the visit on (pages of the site "
                   "viewed in one browser session), 1 to 100",
                   "page views, such as 3", modern.pageViews);
    m_app
        .add_option("--open-link", modern.openLink,
                    "modern style: a click on any link to #FRAGMENT on the page opens the box, like the "
                    "button, whatever --frequency says; such as --open-link subscribe")
        ->type_name("FRAGMENT");
    addWholeNumber(
        "--min-width",
        "modern style: the triggers open the box only in a window at least this wide, in CSS pixels",
        "pixels, such as 768", modern.minWidth);
    addWholeNumber(
        "--max-width",
        "modern style: the triggers open the box only in a window at most this wide, in CSS pixels",
        "pixels, such as 767", modern.maxWidth);
    addWholeNumber("--pause-after-close",
                   "modern style: once the box was shown and closed without a sign-up, the triggers leave it "
                   "closed this many days, 0 to 400 (0: until the browser session ends), in place of what "
                   "--frequency says",
                   "days, such as 7", modern.pauseAfterClose);
    addWholeNumber(
        "--pause-after-subscribe",
        "modern style: once the visitor has subscribed, the triggers leave the box closed this many "
        "days, 0 to 400 (0: until the browser session ends); default 365",
        "days, such as 365", modern.pauseAfterSubscribe);
    m_app.add_flag("--dont-show-again", modern.neverAgain,
                   "modern style: a \"Don't show this again\" button in the box, which counts as a sign-up "
                   "for --pause-after-subscribe");
}

void CommandLine::addProviderFormOptions() {
    ModernOptions& modern = m_request.settings.modern;
    const auto position = [&modern](const std::string& given) {
        std::size_t fields = 0;
        const auto [end, ec] = std::from_chars(given.data(), given.data() + given.size(), fields);
        if (given.empty() || ec != std::errc() || end != given.data() + given.size())
            throw UsageError{"--email-position " + Quoted(given) +
                             " is not a whole number of --hidden fields, such as 0 or 1"};
        modern.emailPosition = fields;
    };
    m_app
        .add_option_function<std::string>(
            "--email-position", position,
            withDefault("modern style: how many of the --hidden fields come before the e-mail field, as in "
                        "the provider's form",
                        std::to_string(modern.emailPosition)))
        ->type_name("N");
    addChoice("--method", "modern style: how the provider's form sends, as its method says", modern.method,
              kMethods);
    addChoice("--enctype", "modern style: how the provider's form encodes what it sends, as its enctype says",
              modern.enctype, kEncodings);
    addChoice("--submit",
              "modern style: where the visitor sees the provider's answer; hidden-frame keeps the visitor on "
              "the page, but nobody can then know whether the provider took the address",
              modern.submitTarget, kSubmitTargets);
}

void CommandLine::addProviderForm() {
    m_app
        .add_option("--provider-form", m_providerFormFile,
                    "modern style: read the action, the e-mail field and the hidden fields from the sign-up "
                    "form (HTML, UTF-8) your e-mail provider gives you to paste into your site, with its "
                    "method, encoding and where it shows its answer; '-' reads standard input; replaces "
                    "--action, --email-field, --hidden, --email-position, --method and --enctype, and "
                    "--submit overrides where the answer is shown")
        ->type_name("FILE");
    m_app
        .add_option(
            "--ask", m_asked,
            "modern style: ask the visitor for the --provider-form field NAME too, besides the e-mail "
            "address and the fields the form requires; may be given more than once")
        ->type_name("NAME")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

std::variant<Request, ShowText> CommandLine::read(std::vector<std::string> args) {
    parse(std::move(args));
    refuseFlagValues();
    if (m_help->count() > 0)
        return ShowText{m_app.help()};
    if (m_version->count() > 0)
        return ShowText{std::string(kProgram) + " " + TINDLEWICK_VERSION + "\n"};
    refuseExtras();
    refuseInvalidUtf8();
    checkCombinations();
    takeMessage();
    takeProviderForm();
    checkSettings();
    noteUnknownLanguage();
    return m_request;
}

std::vector<std::string> CommandLine::optionNames() const {
    std::vector<std::string> names;
    for (const CLI::Option* option : m_app.get_options())
        names.push_back(option->get_name());
    return names;
}

void CommandLine::parse(std::vector<std::string> args) {
    args = withEmptyValuesKept(args);
    const std::string last = args.empty() ? std::string() : args.back();
    std::reverse(args.begin(), args.end()); // CLI11 takes the arguments last first
    try {
        m_app.parse(args);
    } catch (const CLI::ArgumentMismatch& error) {
        throw UsageError{missingValue(last, error)};
    } catch (const CLI::ParseError& error) {
        throw UsageError{oneLine(error.what())};
    }
}

bool CommandLine::takesValue(const std::string& name) const {
    const CLI::Option* option = name.starts_with("--") ? m_app.get_option_no_throw(name) : nullptr;
    return option != nullptr && option->get_items_expected_min() > 0;
}

// "--subject=" gives --subject an empty value, where CLI11 would take the next argument as its value.
// An argument that is the value of the one before it stays as it is.
std::vector<std::string> CommandLine::withEmptyValuesKept(const std::vector<std::string>& args) const {
    std::vector<std::string> out;
    bool nextIsValue = false;
    for (const std::string& arg : args) {
        const bool isValue = std::exchange(nextIsValue, false);
        if (!isValue && arg.ends_with('=') && takesValue(arg.substr(0, arg.size() - 1))) {
            out.push_back(arg.substr(0, arg.size() - 1));
            out.emplace_back();
        } else {
            out.push_back(arg);
            nextIsValue = !isValue && takesValue(arg);
        }
    }
    return out;
}

// CLI11 finds a value missing only when the arguments ran out: the last one is the option.
std::string CommandLine::missingValue(const std::string& last, const CLI::ParseError& error) const {
    const CLI::Option* option = m_app.get_option_no_throw(last);
    if (option == nullptr)
        return oneLine(error.what());
    return last + " needs a value: " + last + " " + option->get_type_name();
}

// A flag given a value ("--help=x") is a mistake, not a request.
void CommandLine::refuseFlagValues() const {
    const auto isFlag = [](const CLI::Option* option) { return option->get_items_expected_max() == 0; };
    for (const CLI::Option* flag : m_app.get_options(isFlag))
        for (const std::string& value : flag->results())
            if (value != "true")
                throw UsageError{flag->get_name() + " takes no value, yet was given " + Quoted(value)};
}

void CommandLine::refuseExtras() const {
    const std::vector<std::string> extras = m_app.remaining();
    if (extras.empty())
        return;
    const std::string& first = extras.front();
    if (first.size() > 1 && first[0] == '-')
        throw UsageError{"unknown option " + Quoted(first) + "; --help lists the options"};
    throw UsageError{"unexpected argument " + Quoted(first) +
                     "; each value follows its option, as in --message TEXT"};
}

void CommandLine::refuseInvalidUtf8() const {
    for (const CLI::Option* option : m_app.get_options())
        for (const std::string& value : option->results())
            if (!IsValidUtf8(value))
                throw UsageError{option->get_name() + " " + Quoted(value) + " is not valid UTF-8"};
}

// The checks that involve more than one option.
void CommandLine::checkCombinations() const {
    if (m_request.print == Print::Policy && m_app.count("--files") == 0)
        throw UsageError{"--print policy prints the Content-Security-Policy the box's separate files need; "
                         "add --style modern --files FOLDER"};
    for (const auto& [first, second] : kConflicts)
        if (m_app.count(first) > 0 && m_app.count(second) > 0)
            throw UsageError{std::string(second) + " " + Quoted(m_app.get_option(second)->results().back()) +
                             " cannot be used with " + first + "; give only one of them"};
    if (m_messageFile == "-" && m_providerFormFile == "-")
        throw UsageError{"--provider-form '-' and --message-file '-' both read standard input; give one "
                         "of them a file"};
    if (m_request.settings.style == PopupStyle::Classic) {
        using Names = std::span<const char* const>;
        for (const Names options : {Names(kModernOnly), Names(kModernWordsOnly)})
            for (const char* option : options)
                if (m_app.count(option) > 0) {
                    const CLI::Option* given = m_app.get_option(option);
                    // A switch is named alone; an option with the value it was given.
                    const std::string value =
                        given->get_expected_min() == 0 ? "" : " " + Quoted(given->results().back());
                    throw UsageError{std::string(option) + value +
                                     " is used only by the modern style; add --style modern"};
                }
        if (m_request.settings.trigger == PopupTrigger::None)
            throw UsageError{"--trigger 'none' leaves the box to the modern style's triggers; add --style "
                             "modern, or give entry, exit or both"};
        return;
    }
    // Without a provider the box mails the address: the provider's options would go nowhere, and saying
    // nothing would hide that.
    if (m_app.count("--ask") > 0 && m_app.count("--provider-form") == 0)
        throw UsageError{"--ask " + Quoted(m_asked.front()) +
                         " names a field of the provider's form; give the form with --provider-form"};
    const bool provider = m_app.count("--action") > 0 || m_app.count("--provider-form") > 0;
    for (const char* option : kProviderOnly)
        if (m_app.count(option) > 0 && !provider)
            throw UsageError{std::string(option) + " " + Quoted(m_app.get_option(option)->results().back()) +
                             " goes with --action, the provider's form address, or --provider-form; without "
                             "one the box mails the address"};
    if (m_app.count("--files") == 0) {
        if (m_app.count("--files-path") > 0)
            throw UsageError{"--files-path " + Quoted(m_request.settings.modern.filesPath) +
                             " says where the files of --files go on the site; add --files FOLDER"};
    }
    if (m_app.count("--dont-show-again-text") > 0 && !m_request.settings.modern.neverAgain)
        throw UsageError{"--dont-show-again-text " + Quoted(m_request.settings.modern.neverAgainText) +
                         " is the caption of the button --dont-show-again puts in the box; add "
                         "--dont-show-again"};
    checkEmailPosition();
}

// The e-mail field stands among the --hidden fields, so it cannot come after more of them than there are.
void CommandLine::checkEmailPosition() const {
    const ModernOptions& modern = m_request.settings.modern;
    const std::size_t fields = modern.hiddenFields.size();
    if (modern.emailPosition <= fields)
        return;
    throw UsageError{
        "--email-position " + Quoted(std::to_string(modern.emailPosition)) + " is more than the " +
        std::to_string(fields) + " --hidden field" + (fields == 1 ? "" : "s") +
        " given; it counts the --hidden fields before the e-mail field, from 0 to " + std::to_string(fields)};
}

// What the style cannot use, worded for the option that gave it.
void CommandLine::checkSettings() const {
    const std::vector<Problem> problems = CheckPopupSettings(m_request.settings);
    if (problems.empty())
        return;
    const Problem& problem = problems.front();
    throw UsageError{ProblemLine(OptionOf(problem), problem)};
}

// A language the box has no words for is still the box's lang; the person should know its texts stay
// English.
void CommandLine::noteUnknownLanguage() {
    const std::string& lang = m_request.settings.modern.lang;
    if (m_request.settings.style != PopupStyle::Modern || lang.empty() || BuiltInWords(lang) != nullptr)
        return;
    m_request.notes.push_back("--lang " + Quoted(lang) +
                              " has no built-in texts: the box's fixed texts stay English; set them with " +
                              std::string(kFixedTextOptions));
}

void CommandLine::takeMessage() {
    const bool fromFile = m_app.count("--message-file") > 0;
    if (fromFile)
        m_message = readMessageFile(m_messageFile);
    if (fromFile || m_app.count("--message") > 0)
        m_request.settings.strMessage = toCrLf(m_message);
    else
        m_request.settings.strMessage = DefaultMessage(m_request.settings.style);
}

void CommandLine::takeProviderForm() {
    if (m_app.count("--provider-form") == 0)
        return;
    ProviderForm form = readProviderForm(m_providerFormFile);
    ModernOptions& modern = m_request.settings.modern;
    const SubmitTarget given = modern.submitTarget;
    askFormFields(form);
    TakeProviderForm(form, modern);
    // Where the answer is shown is the site owner's choice as much as the form's: --submit wins.
    if (m_app.count("--submit") > 0)
        modern.submitTarget = given;
    for (const FormField& field : form.formFields)
        m_request.notes.push_back(FormFieldLine("--provider-form " + Quoted(m_providerFormFile), field));
}

// Marks the fields --ask names; a name the form does not have is refused with the names it has.
void CommandLine::askFormFields(ProviderForm& form) const {
    for (const std::string& name : m_asked) {
        bool found = false;
        for (FormField& field : form.formFields)
            if (field.name == name) {
                field.asked = true;
                found = true;
            }
        if (found)
            continue;
        std::string names;
        for (const FormField& field : form.formFields)
            names += (names.empty() ? "" : ", ") + Quoted(field.name);
        throw UsageError{
            "--ask " + Quoted(name) + " is not a field of --provider-form " + Quoted(m_providerFormFile) +
            "; " + (names.empty() ? "the form asks only for the e-mail address" : "its fields are " + names)};
    }
}

} // namespace

std::variant<Request, ShowText> ReadCommandLine(std::vector<std::string> args) {
    CommandLine commandLine;
    return commandLine.read(std::move(args));
}

std::vector<std::string> OptionNames() {
    return CommandLine().optionNames();
}

} // namespace tindlewick::cli
