#include "cli/command_line.h"

#include "cli/problem_line.h"
#include "generator/delay.h"
#include "generator/languages.h"
#include "generator/options.h"
#include "generator/problem_kinds.h"
#include "generator/project.h"
#include "generator/utf8.h"
#include "provider/provider_form.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

namespace tindlewick::cli {
namespace {

// The options that set what --lang gives a default for when it knows the language.
constexpr std::string_view kFixedTextOptions =
    "--email-label, --close-name, --optional-mark, --dont-show-again-text and --thanks";

std::string dashed(std::string_view name) {
    return "--" + std::string(name);
}

std::string joinedWords(const OptionRow& row, std::string_view separator) {
    std::string out;
    for (const OptionChoice& choice : row.choices)
        out += (out.empty() ? "" : std::string(separator)) + std::string(choice.word);
    return out;
}

// The help of a row: the style and the option it goes with, what it does, its range and its default.
std::string helpOf(const OptionRow& row) {
    std::string help;
    if (row.rules & kModernOnly)
        help = std::string("modern style") + (row.needs.empty() ? "" : ", with " + dashed(row.needs)) + ": ";
    help += row.help;
    if (row.kind == OptionKind::WholeNumber && row.most > row.least)
        help += "; " + std::to_string(row.least) + " to " + std::to_string(row.most) + " " +
                std::string(row.unit);
    if (row.rules & kOwnCode)
        return help;
    const std::string value = OptionDefault(row);
    if (row.special && value == std::to_string(*row.special))
        return help + "; default: " + std::string(row.specialMeaning);
    // A text that opens empty means something else than an empty text; its help says what. A switch is off.
    if (value.empty() || row.kind == OptionKind::Switch)
        return help;
    const bool words = row.kind == OptionKind::Text || row.kind == OptionKind::Colour;
    return help + "; default " + (words ? Quoted(value) : value);
}

// What a value of the row's kind must look like, for the line that refuses one that does not.
std::string refusal(const OptionRow& row, const std::string& given) {
    const std::string named = dashed(row.name) + " " + Quoted(given);
    if (row.kind == OptionKind::Choice)
        return named + " is not one of " + joinedWords(row, ", ");
    return named + " is not a whole number of " + std::string(row.unit) + ", such as " +
           std::to_string(row.example);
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

// The options, their help, and what each does to the request: a row of the option table each.
class CommandLine {
  public:
    CommandLine();
    std::variant<Request, ShowText> read(std::vector<std::string> args);
    std::vector<std::string> optionNames() const;

  private:
    void addOption(const OptionRow& row);
    void addOwnOption(const OptionRow& row);
    CLI::Option* addValue(const OptionRow& row, std::function<void(const std::string&)> take);
    void addHidden(const OptionRow& row);
    void addEmailPosition(const OptionRow& row);
    void addFiles(const OptionRow& row);
    void addDelay(const OptionRow& row);
    void addPrint(const OptionRow& row);

    void parse(std::vector<std::string> args);
    bool takesValue(const std::string& name) const;
    std::vector<std::string> withEmptyValuesKept(const std::vector<std::string>& args) const;
    std::string missingValue(const std::string& last, const CLI::ParseError& error) const;
    void refuseFlagValues() const;
    void refuseExtras() const;
    void refuseInvalidUtf8() const;
    bool given(std::string_view name) const;
    std::string givenValue(const OptionRow& row) const;
    void takeSwitches();
    void takeProject();
    bool fromProject(std::string_view name) const;
    void checkCombinations() const;
    void checkFilesFolder() const;
    void checkClassic() const;
    void checkEmailPosition() const;
    void checkSettings() const;
    void noteUnknownLanguage();
    void takeMessage();
    void takeProviderForm();
    void askFormFields(std::vector<FormField>& fields, std::string_view given) const;

    CLI::App m_app;
    Request m_request;
    std::string m_message;
    std::string m_messageFile;
    std::string m_providerFormFile;
    std::string m_projectFile;
    std::optional<PopupSettings> m_project;
    std::vector<std::string> m_asked;
    CLI::Option* m_help = nullptr;
    CLI::Option* m_version = nullptr;
    CLI::Option* m_listOptions = nullptr;
    std::string m_listFormat;
};

CommandLine::CommandLine()
    : m_app("Writes the snippets of a \"subscribe\" pop-up for a web page.", std::string(kProgram)) {
    // As given more than once, the last one counts; unknown arguments are worded by refuseExtras.
    m_app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    m_app.allow_extras();
    m_app.footer("Options left out take the main window's opening values.");
    // Plain flags rather than CLI11's own, so that "--help=x" is refused like any flag given a value.
    m_app.set_help_flag();

    for (const OptionRow& row : kOptions)
        addOption(row);
    m_listOptions =
        m_app
            .add_option("--list-options", m_listFormat,
                        "print every option as JSON (name, ini key, control, kind, range, default, "
                        "choices, rules, help) and exit")
            ->type_name("json");
    m_help = m_app.add_flag("--help")->description("show this help and exit");
    m_version = m_app.add_flag("--version")->description("show the version and exit");
}

// A row of the table by its kind; the rows of a shape of their own by their own code.
void CommandLine::addOption(const OptionRow& row) {
    if (row.rules & kOwnCode) {
        addOwnOption(row);
        return;
    }
    switch (row.kind) {
    case OptionKind::Switch:
        m_app.add_flag(dashed(row.name))->description(helpOf(row));
        return;
    case OptionKind::Text:
    case OptionKind::Colour:
    case OptionKind::Choice:
    case OptionKind::WholeNumber:
        addValue(row, [this, &row](const std::string& given) {
            // A text takes anything; a choice or a number only what reads as one (the core checks ranges).
            if (!SetOptionText(row, m_request.settings, given))
                throw UsageError{refusal(row, given)};
        });
        return;
    case OptionKind::List:
    case OptionKind::File:
        break;
    }
    throw std::logic_error("an option of this kind needs code of its own: " + std::string(row.name));
}

CLI::Option* CommandLine::addValue(const OptionRow& row, std::function<void(const std::string&)> take) {
    CLI::Option* option =
        m_app.add_option_function<std::string>(dashed(row.name), std::move(take), helpOf(row));
    // A choice shows its words; a list of words (the analytics tools) its value's name, and its words in the
    // help.
    option->type_name(row.kind == OptionKind::Choice ? joinedWords(row, "|") : std::string(row.valueName));
    return option;
}

void CommandLine::addOwnOption(const OptionRow& row) {
    const std::string name = dashed(row.name);
    if (row.name == "message")
        m_app.add_option(name, m_message, helpOf(row))->type_name(std::string(row.valueName));
    else if (row.name == "message-file")
        m_app.add_option(name, m_messageFile, helpOf(row))->type_name(std::string(row.valueName));
    else if (row.name == "delay")
        addDelay(row);
    else if (row.name == "hidden")
        addHidden(row);
    else if (row.name == "email-position")
        addEmailPosition(row);
    else if (row.name == "files")
        addFiles(row);
    else if (row.name == "provider-form")
        m_app.add_option(name, m_providerFormFile, helpOf(row))->type_name(std::string(row.valueName));
    else if (row.name == "ask")
        m_app.add_option(name, m_asked, helpOf(row))
            ->type_name(std::string(row.valueName))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    else if (row.name == "print")
        addPrint(row);
    else if (row.name == "project")
        m_app.add_option(name, m_projectFile, helpOf(row))->type_name(std::string(row.valueName));
    else if (row.name == "save-project")
        m_app.add_option(name, m_request.saveProject, helpOf(row))->type_name(std::string(row.valueName));
    else
        throw std::logic_error("an option row marked as having code of its own has none: " + name);
}

void CommandLine::addDelay(const OptionRow& row) {
    const auto take = [this](const std::string& text) {
        const Result<double> delay = ParseDelay(text, ".");
        if (!delay.ok())
            throw UsageError{ProblemLine("--delay", delay.problem())};
        m_request.settings.intTime = delay.value();
    };
    addValue(row, take)->description(helpOf(row) + "; default " + DefaultDelayText());
}

void CommandLine::addHidden(const OptionRow& row) {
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
    m_app.add_option_function<std::vector<std::string>>(dashed(row.name), hidden, helpOf(row))
        ->type_name(std::string(row.valueName))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// A count of fields rather than an int: any whole number from 0, checked against the fields given.
void CommandLine::addEmailPosition(const OptionRow& row) {
    ModernOptions& modern = m_request.settings.modern;
    const auto position = [&modern](const std::string& given) {
        std::size_t fields = 0;
        const auto [end, ec] = std::from_chars(given.data(), given.data() + given.size(), fields);
        if (given.empty() || ec != std::errc() || end != given.data() + given.size())
            throw UsageError{"--email-position " + Quoted(given) +
                             " is not a whole number of --hidden fields, such as 0 or 1"};
        modern.emailPosition = fields;
    };
    addValue(row, position)->description(helpOf(row) + "; default " + OptionDefault(row));
}

// The window's switch; the command line also needs the folder the two files are written into.
void CommandLine::addFiles(const OptionRow& row) {
    const auto files = [this](const std::string& folder) {
        if (folder.empty())
            throw UsageError{"--files needs a folder to write the two files into, such as --files ."};
        m_request.filesFolder = folder;
        m_request.settings.modern.separateFiles = true;
    };
    addValue(row, files);
}

void CommandLine::addPrint(const OptionRow& row) {
    static constexpr Print kPrints[] = {Print::Head, Print::Body,   Print::Button,
                                        Print::Page, Print::Policy, Print::All};
    static_assert(std::size(kPrints) == std::size(option_rows::kPrints), "a Print for each word");
    const auto take = [this, &row](const std::string& given) {
        for (std::size_t i = 0; i < row.choices.size(); ++i)
            if (row.choices[i].word == given) {
                m_request.print = kPrints[i];
                return;
            }
        throw UsageError{refusal(row, given)};
    };
    addValue(row, take)->description(helpOf(row) + "; default all");
}

std::variant<Request, ShowText> CommandLine::read(std::vector<std::string> args) {
    parse(std::move(args));
    refuseFlagValues();
    if (m_help->count() > 0)
        return ShowText{m_app.help()};
    if (m_version->count() > 0)
        return ShowText{std::string(kProgram) + " " + TINDLEWICK_VERSION + "\n"};
    if (m_listOptions->count() > 0) {
        if (m_listFormat != "json")
            throw UsageError{"--list-options " + Quoted(m_listFormat) + " is not one of json"};
        return ShowText{OptionsJson()};
    }
    refuseExtras();
    refuseInvalidUtf8();
    takeSwitches();
    takeProject();
    checkCombinations();
    takeMessage();
    takeProviderForm();
    checkSettings();
    checkFilesFolder();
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

bool CommandLine::given(std::string_view name) const {
    return m_app.count(dashed(name)) > 0;
}

// The value an option was given, quoted, after a space; nothing for a switch.
std::string CommandLine::givenValue(const OptionRow& row) const {
    const CLI::Option* option = m_app.get_option(dashed(row.name));
    if (option->get_expected_min() == 0)
        return {};
    const std::vector<std::string>& results = option->results();
    // A list names the first of its values; any other option the one that counts, the last.
    return " " + Quoted(row.kind == OptionKind::List ? results.front() : results.back());
}

void CommandLine::takeSwitches() {
    for (const OptionRow& row : kOptions)
        if (row.kind == OptionKind::Switch && given(row.name))
            SetOptionText(row, m_request.settings, "true");
}

// The project's settings, with those of every option given put over them.
void CommandLine::takeProject() {
    if (!given("project"))
        return;
    const std::string text = readFile("--project", m_projectFile);
    ProjectReading read = ReadProject(text);
    if (const auto* problem = std::get_if<ProjectProblem>(&read))
        throw UsageError{ProjectLine(m_projectFile, *problem)};
    m_project = std::get<PopupSettings>(read);
    PopupSettings settings = *m_project;
    for (const OptionRow& row : kOptions)
        if (given(row.name))
            CopyOptionValue(row, m_request.settings, settings);
    if (given("hidden"))
        settings.modern.hiddenFields = m_request.settings.modern.hiddenFields;
    m_request.settings = std::move(settings);
}

// Whether the project sets the option away from its opening value; the provider's form by what it was read
// into.
bool CommandLine::fromProject(std::string_view name) const {
    if (!m_project)
        return false;
    if (name == "provider-form")
        return !m_project->modern.formFields.empty();
    const OptionRow& row = *FindOption(name);
    return OptionText(row, *m_project) != OptionDefault(row);
}

// The checks that involve more than one option, by the rules of the option table's rows.
void CommandLine::checkCombinations() const {
    if (m_request.print == Print::Policy && !given("files"))
        throw UsageError{"--print policy prints the Content-Security-Policy the box's separate files need; "
                         "add --style modern --files FOLDER"};
    for (const OptionRow& row : kOptions)
        if (!row.notWith.empty() && given(row.name) && given(row.notWith))
            throw UsageError{dashed(row.name) + givenValue(row) + " cannot be used with " +
                             dashed(row.notWith) + "; give only one of them"};
    if (m_messageFile == "-" && m_providerFormFile == "-")
        throw UsageError{"--provider-form '-' and --message-file '-' both read standard input; give one "
                         "of them a file"};
    if (m_request.settings.style == PopupStyle::Classic) {
        checkClassic();
        return;
    }
    for (const OptionRow& row : kOptions)
        if (!row.needs.empty() && given(row.name) && !given(row.needs) && !fromProject(row.needs)) {
            const OptionRow& needed = OptionNamed(row.needs);
            throw UsageError{dashed(row.name) + givenValue(row) + " " + std::string(row.needsWhy) + "; add " +
                             dashed(needed.name) +
                             (needed.valueName.empty() ? "" : " " + std::string(needed.valueName))};
        }
    // Without a provider the box mails the address: the provider's options would go nowhere, and saying
    // nothing would hide that.
    const bool provider = given("action") || given("provider-form") || fromProject("action");
    for (const OptionRow& row : kOptions)
        if ((row.rules & kProviderOnly) && given(row.name) && !provider)
            throw UsageError{dashed(row.name) + givenValue(row) +
                             " goes with --action, the provider's form address, or --provider-form; without "
                             "one the box mails the address"};
    checkEmailPosition();
}

void CommandLine::checkClassic() const {
    for (const OptionRow& row : kOptions)
        if ((row.rules & kModernOnly) && given(row.name))
            throw UsageError{dashed(row.name) + givenValue(row) +
                             " is used only by the modern style; add --style modern"};
    if (m_request.settings.trigger == PopupTrigger::None)
        throw UsageError{"--trigger 'none' leaves the box to the modern style's triggers; add --style "
                         "modern, or give entry, exit or both"};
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
    else if (!m_project)
        m_request.settings.strMessage = DefaultMessage(m_request.settings.style);
}

// A project that keeps the box in two files needs a folder to write them into, or its snippets would load
// files that are nowhere.
void CommandLine::checkFilesFolder() const {
    const PopupSettings& settings = m_request.settings;
    if (settings.style != PopupStyle::Modern || !settings.modern.separateFiles ||
        !m_request.filesFolder.empty() || !m_request.saveProject.empty())
        return;
    throw UsageError{"--project " + Quoted(m_projectFile) +
                     " keeps the box's script and style sheet in two files for the site; add --files FOLDER "
                     "to write them there"};
}

void CommandLine::takeProviderForm() {
    ModernOptions& modern = m_request.settings.modern;
    if (m_app.count("--provider-form") == 0) {
        // A project keeps the fields of the form it was made with; --ask chooses among them.
        askFormFields(modern.formFields, "--project " + Quoted(m_projectFile));
        return;
    }
    ProviderForm form = readProviderForm(m_providerFormFile);
    const SubmitTarget given = modern.submitTarget;
    askFormFields(form.formFields, "--provider-form " + Quoted(m_providerFormFile));
    TakeProviderForm(form, modern);
    // Where the answer is shown is the site owner's choice as much as the form's: --submit wins.
    if (m_app.count("--submit") > 0)
        modern.submitTarget = given;
    for (const FormField& field : form.formFields)
        m_request.notes.push_back(FormFieldLine("--provider-form " + Quoted(m_providerFormFile), field));
}

// Marks the fields --ask names; a name the form does not have is refused with the names it has.
void CommandLine::askFormFields(std::vector<FormField>& fields, std::string_view given) const {
    for (const std::string& name : m_asked) {
        bool found = false;
        for (FormField& field : fields)
            if (field.name == name) {
                field.asked = true;
                found = true;
            }
        if (found)
            continue;
        std::string names;
        for (const FormField& field : fields)
            names += (names.empty() ? "" : ", ") + Quoted(field.name);
        throw UsageError{
            "--ask " + Quoted(name) + " is not a field of " + std::string(given) + "; " +
            (names.empty() ? "the form asks only for the e-mail address" : "its fields are " + names)};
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
