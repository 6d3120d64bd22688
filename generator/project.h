// A pop-up kept as a file: every setting of the main window and of the Modern options, the provider's form
// as it was read in included, as UTF-8 text with one key per line, named as the option table names them
// (generator/options.h). The program and tindlewick-snippets --project read the same files; the core only
// turns settings into that text and back, and leaves the writing of files to its callers.
//
//   # comment
//   format = 1
//   made-with = "2.7.0"
//   message = "Subscribe today\n..."     texts in double quotes: \" \\ \n \r \t and \xHH escapes
//   trigger = entry                       choices, numbers and switches bare
//   hidden = "list" "42"                  one line for each of a list's entries, in order
//   form-field = "gdpr"                   a field of the provider's form, then its parts:
//   form-field.kind = checkbox            form-field.NAME lines up to the next form-field
//
// Read strictly: a file is taken whole or not at all. Every key of its format must be there once, its last
// line must end (a file cut short is not read as a shorter one), and its first key says the format.
#pragma once

#include "generator/popup.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace tindlewick {

// What this version writes and reads; a file of a higher format was written by a newer version.
inline constexpr int kProjectFormat = 2;
inline constexpr std::string_view kProjectSuffix = "tindlewick";
inline constexpr std::string_view kProjectMimeType = "application/x-tindlewick-project";

// Why a file could not be read, as data: the windows and the command line word it.
struct ProjectProblem {
    enum class Kind {
        Empty,       // no key at all
        NotUtf8,     // line: the first line that is not UTF-8
        NotAProject, // line, key: the first key, which is not "format" (empty when the line has none)
        NewerFormat, // value: the file's format; madeWith: the version that wrote it (may be empty)
        NotKeyValue, // line: a line that is not "key = value"; value: the line
        UnknownKey,  // line, key
        RepeatedKey, // line, key: given once already
        BadValue,    // line, key, value: as written; expected: what the key takes
        MissingKey, // key: the first key of the format the file lacks; line: 0, or the field's own for a part
        CutOff,     // line: the last line, which does not end: the file was cut short
        PartOfNoField, // line, key: a form-field.NAME line before any form-field line
    };
    // What a key takes, for the wording of BadValue.
    enum class Expected {
        Text,        // a text in double quotes
        Texts,       // `count` texts in double quotes
        Word,        // one of `words`
        WholeNumber, // a whole number from `least` to `most`
        Switch,      // true or false
        Seconds,     // a number of seconds, such as 2.5, from 0
        FieldPlace,  // a whole number of hidden fields (and the e-mail field) before it, from 0 to `most`
        Choice,      // a choice of a form field: two texts in double quotes and true or false
        Format,      // a format number from 1
    };
    Kind kind;
    std::size_t line = 0; // from 1
    std::string key{};
    std::string value{};
    Expected expected = Expected::Text;
    std::string words{}; // a Word's words, separated by ", "
    long long least = 0;
    long long most = 0;
    int count = 0;
    std::string madeWith{};
};

using ProjectReading = std::variant<PopupSettings, ProjectProblem>;

// The settings as a project file's text; its lines end with LF and the last one too.
std::string ProjectText(const PopupSettings& settings);

// The settings a project file's text holds, or the first thing wrong with it. A UTF-8 byte order mark
// and CR+LF line ends (as some editors save) are taken.
ProjectReading ReadProject(std::string_view text);

} // namespace tindlewick
