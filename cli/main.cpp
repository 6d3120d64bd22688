// tindlewick-snippets: the generator for people who script their sites.
#include "generator/delay.h"
#include "generator/popup.h"
#include "generator/utf8.h"
#include "preview/preview_page.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tindlewick;

namespace {

constexpr const char* kProgram = "tindlewick-snippets";

constexpr const char* kHelp = R"(Usage: tindlewick-snippets [OPTION]...
Writes the snippets of a "subscribe" pop-up for a web page.

  --message TEXT        the confirm-box message; a line break may be written as LF or CR+LF (both mean CR+LF)
  --message-file FILE   read the message from FILE (UTF-8); '-' reads standard input
  --email TEXT  --subject TEXT  --button-text TEXT  --color TEXT  --hover-color TEXT
  --trigger entry|exit|both                          default entry
  --frequency every-time|once-per-session|weekly     default every-time
  --delay SECONDS       a number with a period as decimal separator, blanks around it and a sign allowed; default 0
  --print head|body|button|page|all                  default all
  --help  --version

Options left out take the main window's opening values.
)";

struct UsageError {
    std::string message;
};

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

std::string quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

std::string readMessageFile(const std::string& path) {
    std::string data;
    if (path == "-") {
        data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad())
            throw UsageError{"cannot read the message from standard input"};
        return data;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError{"cannot read message file " + quote(path)};
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        throw UsageError{"cannot read message file " + quote(path)};
    return data;
}

template <typename T>
T choose(const std::string& option, const std::string& value,
         std::initializer_list<std::pair<const char*, T>> choices) {
    std::string names;
    for (const auto& [name, choice] : choices) {
        if (value == name)
            return choice;
        names += names.empty() ? name : std::string(", ") + name;
    }
    throw UsageError{"invalid value " + quote(value) + " for " + option + " (expected one of: " + names +
                     ")"};
}

enum class Print { Head, Body, Button, Page, All };

struct Options {
    PopupSettings settings = DefaultPopupSettings();
    Print print = Print::All;
    bool help = false;
    bool version = false;
};

Options parse(const std::vector<std::string>& args) {
    Options o;
    std::optional<std::string> message, messageFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "--version") {
            if (inlineValue)
                throw UsageError{"option " + name + " takes no value"};
            (name == "--help" ? o.help : o.version) = true;
            continue;
        }
        static const char* const withValue[] = {
            "--message",     "--message-file", "--email",     "--subject", "--button-text", "--color",
            "--hover-color", "--trigger",      "--frequency", "--delay",   "--print"};
        bool known = false;
        for (const char* candidate : withValue)
            known = known || name == candidate;
        if (!known)
            throw UsageError{"unknown option " + quote(args[i])};
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            throw UsageError{"option " + name + " needs a value"};
        }
        if (!IsValidUtf8(value))
            throw UsageError{"the value of " + name + " is not valid UTF-8"};

        auto& s = o.settings;
        if (name == "--message") {
            message = value;
        } else if (name == "--message-file") {
            messageFile = value;
        } else if (name == "--email") {
            s.strEmail = value;
        } else if (name == "--subject") {
            s.strSubject = value;
        } else if (name == "--button-text") {
            s.strButtonText = value;
        } else if (name == "--color") {
            s.intDColor = value;
        } else if (name == "--hover-color") {
            s.intMColor = value;
        } else if (name == "--trigger") {
            s.trigger = choose<PopupTrigger>(name, value,
                                             {{"entry", PopupTrigger::Entry},
                                              {"exit", PopupTrigger::Exit},
                                              {"both", PopupTrigger::EntryAndExit}});
        } else if (name == "--frequency") {
            s.frequency = choose<PopupFrequency>(name, value,
                                                 {{"every-time", PopupFrequency::EveryTime},
                                                  {"once-per-session", PopupFrequency::OncePerSession},
                                                  {"weekly", PopupFrequency::Weekly}});
        } else if (name == "--delay") {
            const Result<double> delay = ParseDelay(value, ".");
            if (!delay.ok())
                throw UsageError{"invalid delay " + quote(value) + ": " + delay.problem().limit};
            s.intTime = delay.value();
        } else if (name == "--print") {
            o.print = choose<Print>(name, value,
                                    {{"head", Print::Head},
                                     {"body", Print::Body},
                                     {"button", Print::Button},
                                     {"page", Print::Page},
                                     {"all", Print::All}});
        }
    }
    if (message && messageFile)
        throw UsageError{"--message and --message-file cannot be used together"};
    if (messageFile) {
        const std::string text = readMessageFile(*messageFile);
        if (!IsValidUtf8(text))
            throw UsageError{"message file " + quote(*messageFile) + " is not valid UTF-8"};
        message = text;
    }
    if (message)
        o.settings.strMessage = toCrLf(*message);
    return o;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << kProgram << ": " << e.message << '\n';
        return 2;
    }
    if (options.help) {
        std::cout << kHelp;
        return 0;
    }
    if (options.version) {
        std::cout << kProgram << ' ' << TINDLEWICK_VERSION << '\n';
        return 0;
    }

    GeneratorState state;
    BuildSnippets(options.settings, state);

    std::string out;
    switch (options.print) {
    case Print::Head:
        out = state.strScript;
        break;
    case Print::Body:
        out = state.strBodyTag;
        break;
    case Print::Button:
        out = state.strButtonCode;
        break;
    case Print::Page:
        out = PreviewPageBytes(state);
        break;
    case Print::All:
        out = "== Paste between the <head> and </head> tags of your page:\n" + state.strScript +
              "\n\n== Use as the page's <body> tag:\n" + state.strBodyTag +
              "\n\n== Paste where the subscribe button should appear:\n" + state.strButtonCode + "\n";
        break;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
