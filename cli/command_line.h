// What the command line asks for. CLI11 reads the options; this adds the settings they map to, the
// checks that involve several options, and one line of wording for every misuse.
#pragma once

#include "generator/popup.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tindlewick::cli {

inline constexpr std::string_view kProgram = "tindlewick-snippets";

enum class Print { Head, Body, Button, Page, Policy, All };

// Snippets to print. Options left out keep the main window's opening values.
struct Request {
    PopupSettings settings = DefaultPopupSettings();
    Print print = Print::All;
    // With --files: the folder the box's script and style sheet are written into (they go on the site).
    std::string filesFolder;
    // With --save-project: the file the settings are written to as a project, in place of any snippets.
    std::string saveProject;
    // What the person should know though nothing is wrong (the fields of a provider's form the box does
    // not ask for), a line each, for standard error.
    std::vector<std::string> notes;
};

// --help or --version: a text for standard output, and nothing else done.
struct ShowText {
    std::string text;
};

// A misuse of the command line, worded on one line without the program's name.
struct UsageError {
    std::string line;
};

// Reads the arguments that follow the program's name (standard input too for "--message-file -").
// Throws UsageError.
std::variant<Request, ShowText> ReadCommandLine(std::vector<std::string> args);

// Every option the command line takes, as --help lists them ("--message", "--help"...).
std::vector<std::string> OptionNames();

} // namespace tindlewick::cli
