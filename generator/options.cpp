/*
 * Reads, writes, copies and describes settings through the kOptions table. Each row's field is a
 * variant holding a pointer to a member of PopupSettings or of its modern part, or monostate for
 * rows with no field. Each operation visits that variant and picks its conversion by the member's
 * value type at compile time, so one table drives the text forms, the range checks and the JSON
 * description. Static asserts tie the table to ModernOptions, so the build fails when the member
 * count and the row count part.
 */
#include "generator/options.h"

#include <charconv>
#include <type_traits>

namespace tindlewick {
namespace {

template <typename T> std::string numberText(T value) {
    return std::to_string(value);
}

// The whole text must be a number: "12x", "" and " 12" are refused, and `out` is left unchanged.
template <typename T> bool parseNumber(std::string_view text, T& out) {
    T number{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    out = number;
    return true;
}

// The settings object a field pointer of either struct reaches into.
template <typename Member> auto& ownerOf(PopupSettings& settings) {
    // Any struct other than PopupSettings is taken to be the modern part.
    if constexpr (std::is_same_v<Member, PopupSettings>)
        return settings;
    else
        return settings.modern;
}

template <typename Member> const auto& ownerOf(const PopupSettings& settings) {
    if constexpr (std::is_same_v<Member, PopupSettings>)
        return settings;
    else
        return settings.modern;
}

// Splits a pointer-to-member type into the member's type and the struct owning it; only the
// specialisation is defined, so anything that is not a member pointer fails to compile.
template <typename> struct MemberOf;
template <typename T, typename Owner> struct MemberOf<T Owner::*> {
    using Value = T;
    using Struct = Owner;
};

// With byText the stored text is matched and `number` is ignored, otherwise the number; no match
// gives an empty word.
std::string choiceWord(const OptionRow& row, int number, std::string_view text, bool byText) {
    for (const OptionChoice& choice : row.choices)
        if (byText ? choice.text == text : choice.number == number)
            return std::string(choice.word);
    return {};
}

const OptionChoice* choiceOf(const OptionRow& row, std::string_view word) {
    for (const OptionChoice& choice : row.choices)
        if (choice.word == word)
            return &choice;
    return nullptr;
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string rulesJson(const OptionRow& row) {
    // Both flags are always written, needs and notWith only when set, as in
    // {"modernOnly":true,"providerOnly":false}.
    std::string out = "{\"modernOnly\":";
    out += (row.rules & kModernOnly) ? "true" : "false";
    out += ",\"providerOnly\":";
    out += (row.rules & kProviderOnly) ? "true" : "false";
    if (!row.needs.empty()) {
        out += ",\"needs\":";
        appendJsonString(out, row.needs);
    }
    if (!row.notWith.empty()) {
        out += ",\"notWith\":";
        appendJsonString(out, row.notWith);
    }
    return out + "}";
}

// How many members an aggregate has: the most initialisers it takes. Used to find a field of ModernOptions
// that has no row.
struct AnyMember {
    template <typename T> operator T() const; // never called: only asked about
};

// Keeps adding an AnyMember initialiser while T still accepts the braced list, and returns the
// longest list it accepted; for a struct of three members that is 3.
template <typename T, typename... Members> constexpr std::size_t MemberCount() {
    if constexpr (requires { T{Members{}..., AnyMember{}}; })
        return MemberCount<T, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

// Counts rows whose member pointer belongs to ModernOptions; rows of no field count as none.
constexpr std::size_t RowsOfModernFields() {
    std::size_t rows = 0;
    for (const OptionRow& row : kOptions)
        rows += std::visit(
            [](auto member) {
                if constexpr (std::is_same_v<decltype(member), std::monostate>)
                    return 0;
                else
                    return std::is_same_v<typename MemberOf<decltype(member)>::Struct, ModernOptions> ? 1 : 0;
            },
            row.field);
    return rows;
}

// A number with a range is checked by the core: it needs the kind of problem it is refused with.
constexpr bool EveryRangeIsChecked() {
    for (const OptionRow& row : kOptions)
        if (row.kind == OptionKind::WholeNumber && row.most > row.least && !row.outOfRange)
            return false;
    return true;
}
// A table row breaking this rule stops the build here.
static_assert(EveryRangeIsChecked(), "kOptions: a number with a range and no outOfRange problem kind");

// The lists (the hidden fields and the form's fields) have rows of no field: they are read by code of their
// own.
constexpr std::size_t kListFields = 2;
// Fails the build when ModernOptions has more or fewer members than its rows plus the two lists.
static_assert(MemberCount<ModernOptions>() == RowsOfModernFields() + kListFields,
              "a field of ModernOptions without its row in kOptions (generator/options.h)");

bool hasRange(const OptionRow& row) {
    // A row whose most is not above its least has no range, and its JSON gets no least, most or
    // unit.
    return row.kind == OptionKind::WholeNumber && row.most > row.least;
}

} // namespace

// Linear search by name; the first matching row wins and an unknown name gives nullptr.
const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name)
            return &row;
    return nullptr;
}

const OptionRow* OptionOfControl(std::string_view control) {
    for (const OptionRow& row : kOptions)
        if (!control.empty() && row.control == control)
            return &row;
    return nullptr;
}

std::string OptionText(const OptionRow& row, const PopupSettings& settings) {
    return std::visit(
        [&row, &settings](auto member) -> std::string {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, std::monostate>) {
                return {};
            } else {
                using Value = typename MemberOf<Member>::Value;
                const auto& value = ownerOf<typename MemberOf<Member>::Struct>(settings).*member;
                // Each value type has its own wording: a bool as true or false, a Choice row's
                // stored text as its word (empty if the text is not among the choices), an enum by
                // its number, other numbers by std::to_string; double rows and rows of no field
                // give empty text.
                if constexpr (std::is_same_v<Value, bool>)
                    return value ? "true" : "false";
                else if constexpr (std::is_same_v<Value, std::string>)
                    return row.kind == OptionKind::Choice ? choiceWord(row, 0, value, true) : value;
                else if constexpr (std::is_enum_v<Value>)
                    return choiceWord(row, static_cast<int>(value), {}, false);
                else if constexpr (std::is_same_v<Value, double>)
                    return {}; // the delay is worded by its own code
                else
                    return numberText(value);
            }
        },
        row.field);
}

// The reverse of OptionText: it returns false and leaves the setting unchanged on an unknown word,
// a bool other than true or false, a malformed number, a row of no field or a double.
bool SetOptionText(const OptionRow& row, PopupSettings& settings, std::string_view text) {
    return std::visit(
        [&row, &settings, text](auto member) -> bool {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, std::monostate>) {
                return false;
            } else {
                using Value = typename MemberOf<Member>::Value;
                auto& value = ownerOf<typename MemberOf<Member>::Struct>(settings).*member;
                if constexpr (std::is_same_v<Value, bool>) {
                    if (text != "true" && text != "false")
                        return false;
                    value = text == "true";
                    return true;
                } else if constexpr (std::is_same_v<Value, std::string>) {
                    if (row.kind != OptionKind::Choice) {
                        value = std::string(text);
                        return true;
                    }
                    const OptionChoice* choice = choiceOf(row, text);
                    if (choice == nullptr)
                        return false;
                    // A Choice row given a word stores that choice's text, which OptionText turns
                    // back into a word.
                    value = std::string(choice->text);
                    return true;
                } else if constexpr (std::is_enum_v<Value>) {
                    const OptionChoice* choice = choiceOf(row, text);
                    if (choice == nullptr)
                        return false;
                    value = static_cast<Value>(choice->number);
                    return true;
                } else if constexpr (std::is_same_v<Value, double>) {
                    return false;
                } else {
                    // Integers are parsed strictly by parseNumber, and a value too big for the
                    // field's type is refused.
                    return parseNumber(text, value);
                }
            }
        },
        row.field);
}

void CopyOptionValue(const OptionRow& row, const PopupSettings& from, PopupSettings& to) {
    std::visit(
        [&from, &to](auto member) {
            using Member = decltype(member);
            if constexpr (!std::is_same_v<Member, std::monostate>) {
                using Struct = typename MemberOf<Member>::Struct;
                // Copies only this row's field; rows of no field copy nothing.
                ownerOf<Struct>(to).*member = ownerOf<Struct>(from).*member;
            }
        },
        row.field);
}

bool InOptionRange(const OptionRow& row, int value) {
    // Both ends count, and special is let through even outside them. Example: least 1, most 60,
    // special 0 accepts 0, 1 and 60 but not 61.
    return (value >= row.least && value <= row.most) || (row.special && value == *row.special);
}

std::string OptionDefault(const OptionRow& row) {
    // Reads the row from a fresh DefaultPopupSettings on each call.
    return OptionText(row, DefaultPopupSettings());
}

void CheckOptionRanges(const PopupSettings& settings, std::vector<Problem>& problems) {
    for (const OptionRow& row : kOptions) {
        if (!row.outOfRange)
            continue;
        // The value goes through its text form, so text that is not an int, including the empty
        // text of a double row, is reported as out of range too.
        const std::string text = OptionText(row, settings);
        int value = 0;
        // The problem carries the kind, the offending text and the upper bound as text.
        if (!parseNumber(std::string_view(text), value) || !InOptionRange(row, value))
            problems.push_back({*row.outOfRange, text, std::to_string(row.most)});
    }
}

std::string_view OptionKindName(OptionKind kind) {
    switch (kind) {
    case OptionKind::Text:
        return "text";
    case OptionKind::WholeNumber:
        return "whole-number";
    case OptionKind::Choice:
        return "choice";
    case OptionKind::Switch:
        return "switch";
    case OptionKind::Colour:
        return "colour";
    case OptionKind::List:
        return "list";
    case OptionKind::File:
        return "file";
    }
    // An enumerator missing from the switch gives an empty name.
    return {};
}

// Writes a JSON array with one object per row, each on a new line; a row's object gets least, most
// and unit only with a range, special only when set, and its choices as their words.
std::string OptionsJson() {
    const PopupSettings defaults = DefaultPopupSettings();
    std::string out = "[";
    for (const OptionRow& row : kOptions) {
        // After the opening bracket the size is 1, so only rows after the first get a leading
        // comma.
        if (out.size() > 1)
            out += ",";
        out += "\n{\"name\":";
        appendJsonString(out, row.name);
        out += ",\"iniKey\":";
        appendJsonString(out, row.iniKey);
        out += ",\"control\":";
        appendJsonString(out, row.control);
        out += ",\"kind\":";
        appendJsonString(out, OptionKindName(row.kind));
        if (hasRange(row)) {
            out += ",\"least\":" + std::to_string(row.least) + ",\"most\":" + std::to_string(row.most);
            out += ",\"unit\":";
            appendJsonString(out, row.unit);
        }
        if (row.special) {
            out += ",\"special\":" + std::to_string(*row.special) + ",\"specialMeaning\":";
            appendJsonString(out, row.specialMeaning);
        }
        // No default is written for rows of no field, lists, files, the delay or the message.
        if (!std::holds_alternative<std::monostate>(row.field) && row.kind != OptionKind::List &&
            row.kind != OptionKind::File && row.name != "delay" && row.name != "message") {
            out += ",\"default\":";
            // Numbers and switches are JSON's own numbers and booleans; the rest strings.
            if (row.kind == OptionKind::WholeNumber || row.kind == OptionKind::Switch)
                out += OptionText(row, defaults);
            else
                appendJsonString(out, OptionText(row, defaults));
        }
        if (!row.choices.empty()) {
            out += ",\"choices\":[";
            for (std::size_t i = 0; i < row.choices.size(); ++i) {
                if (i > 0)
                    out += ",";
                appendJsonString(out, row.choices[i].word);
            }
            out += "]";
        }
        out += ",\"rules\":" + rulesJson(row) + ",\"help\":";
        appendJsonString(out, row.help);
        out += "}";
    }
    return out + "\n]\n";
}

} // namespace tindlewick
