/*
 * Saves pop-up settings as a project file of "key = value" lines, and reads such a file back into
 * settings. ProjectText walks the option table and writes each row the settings keep, then every
 * form field as a form-field line followed by its parts. ReadProject runs a fresh ProjectReader,
 * which splits the text into numbered lines and checks the format key first. The reader then sends
 * each later line to an option row, a new field or a part of the last field, and finally checks
 * that every required key came and that field places fit among the hidden fields. The reader
 * throws a ProjectProblem at the first fault, and ReadProject returns it in place of settings.
 */
#include "generator/project.h"

#include "generator/delay.h"
#include "generator/hex.h"
#include "generator/number_text.h"
#include "generator/options.h"
#include "generator/utf8.h"
#include "generator/web_address.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <span>
#include <vector>

#ifndef TINDLEWICK_VERSION
// Without a version from the build, made-with is written as an empty quoted text, which still
// reads back as one token.
#define TINDLEWICK_VERSION ""
#endif

namespace tindlewick {
namespace {

// The file's own keys, which are not rows of the option table. They are followed by the names of
// rows that the reader and writer treat apart from the generic text, word and number handling.
constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kMadeWithKey = "made-with";
constexpr std::string_view kFieldKey = "form-field";
constexpr std::string_view kMessage = "message";
constexpr std::string_view kDelay = "delay";
constexpr std::string_view kHidden = "hidden";

using Problem = ProjectProblem;
using Expected = ProjectProblem::Expected;

// The rows a project keeps: those whose value the settings hold, and the hidden fields. The form's fields,
// which the option table reads from the provider's form, have keys of their own (kFieldParts).
bool keptRow(const OptionRow& row) {
    // A row is kept when its field holds a member of the settings. The hidden row is kept too, and
    // it is written once per hidden field.
    return !std::holds_alternative<std::monostate>(row.field) || row.name == kHidden;
}

// A text is written in quotes, so a blank at either end or an empty text stays visible.
bool quotedRow(const OptionRow& row) {
    // Choice, whole-number and switch rows are written as bare words, and the reader refuses
    // quotes on them.
    return row.kind == OptionKind::Text || row.kind == OptionKind::Colour || row.kind == OptionKind::List;
}

// Maps each FormFieldKind to its word in both directions: appendField looks up the word for a
// kind, and takePart looks up the kind for a word.
struct FieldKindWord {
    std::string_view word;
    FormFieldKind kind;
};
constexpr FieldKindWord kFieldKinds[] = {
    {"text", FormFieldKind::Text},         {"textarea", FormFieldKind::TextArea},
    {"checkbox", FormFieldKind::Checkbox}, {"radio", FormFieldKind::Radio},
    {"select", FormFieldKind::Select},     {"unsendable", FormFieldKind::Unsendable}};

// The parts of a form field, after its own form-field line: the first ones once each, the last three once
// for each of their entries.
enum class Part { Kind, Label, Type, Value, Multiple, Required, Asked, Position, Wording, Choice, Untouched };
struct FieldPart {
    std::string_view key;
    Part part;
};
constexpr FieldPart kFieldParts[] = {
    {"form-field.kind", Part::Kind},          {"form-field.label", Part::Label},
    {"form-field.type", Part::Type},          {"form-field.value", Part::Value},
    {"form-field.multiple", Part::Multiple},  {"form-field.required", Part::Required},
    {"form-field.asked", Part::Asked},        {"form-field.position", Part::Position},
    {"form-field.wording", Part::Wording},    {"form-field.choice", Part::Choice},
    {"form-field.untouched", Part::Untouched}};
// Kind through Position: the eight parts that every field must have exactly once.
constexpr std::size_t kOncePerField = 8;

// ---- Writing

// Text in double quotes. In the message, whose line breaks are CR+LF, \n stands for CR+LF and a lone LF
// or CR keeps an escape of its own, so the message reads as lines and comes back byte for byte.
void appendQuoted(std::string& out, std::string_view text, bool crLfBreaks = false) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // With CR+LF breaks, the pair becomes \n. A lone LF then falls through to the \x escape
        // below, and a lone CR becomes \r. For example, "a\r\nb\nc" is written as "a\nb\x0Ac", and
        // tokensOf turns \n back into CR+LF.
        if (crLfBreaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n' && !crLfBreaks) {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += "\\x";
            AppendHexByte(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string quoted(std::string_view text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

void appendLine(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += " = ";
    out += value;
    out += '\n';
}

std::string_view switchWord(bool on) {
    return on ? "true" : "false";
}

// The delay as seconds with a period and no exponent, as the command line takes it: the fewest digits that
// read back as the same number, so that a project builds the very snippets it was saved from.
std::string secondsText(double seconds) {
    return ShortestFixedText(seconds);
}

void appendField(std::string& out, const FormField& field) {
    // The field's name stands on its own form-field line. The reader treats that line as the start
    // of a new field, and every part line that follows belongs to it.
    appendLine(out, kFieldKey, quoted(field.name));
    for (const FieldKindWord& kind : kFieldKinds)
        if (kind.kind == field.kind)
            appendLine(out, "form-field.kind", kind.word);
    appendLine(out, "form-field.label", quoted(field.label));
    appendLine(out, "form-field.type", quoted(field.type));
    appendLine(out, "form-field.value", quoted(field.value));
    appendLine(out, "form-field.multiple", switchWord(field.multiple));
    appendLine(out, "form-field.required", switchWord(field.required));
    appendLine(out, "form-field.asked", switchWord(field.asked));
    // Written as a bare whole number. The reader takes 0 to 1,000,000 here and checks the bound
    // against the hidden fields only at the end.
    appendLine(out, "form-field.position", std::to_string(field.position));
    for (const WordingPart& part : field.wording)
        appendLine(out, "form-field.wording", quoted(part.text) + " " + quoted(part.link));
    for (const FieldChoice& choice : field.choices)
        appendLine(out, "form-field.choice",
                   quoted(choice.value) + " " + quoted(choice.label) + " " +
                       std::string(switchWord(choice.chosen)));
    for (const std::string& value : field.untouched)
        appendLine(out, "form-field.untouched", quoted(value));
}

// ---- Reading

struct Token {
    // Kept, so that callers can refuse a quoted token where a bare word is due, and a bare one
    // where a text is due.
    bool quoted = false;
    std::string text;
};

// The value's parts: texts in double quotes and bare words, separated by blanks; none for a quote left
// open or an escape this format does not write.
std::optional<std::vector<Token>> tokensOf(std::string_view value, bool crLfBreaks) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < value.size()) {
        if (blank(value[i])) {
            ++i;
            continue;
        }
        Token token;
        if (value[i] != '"') {
            // A bare word ends at a blank or at a quote, so 'a"b"' gives two tokens, a and b.
            while (i < value.size() && !blank(value[i]) && value[i] != '"')
                token.text += value[i++];
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < value.size()) {
            const char c = value[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            // A backslash at the very end leaves the escape unfinished, so the value has no
            // reading.
            if (i >= value.size())
                return std::nullopt;
            const char escaped = value[i++];
            switch (escaped) {
            case '"':
            case '\\':
                token.text += escaped;
                break;
            case 'n':
                token.text += crLfBreaks ? "\r\n" : "\n";
                break;
            case 'r':
                token.text += '\r';
                break;
            case 't':
                token.text += '\t';
                break;
            case 'x': {
                // Both hex digits must be present. For example, \x1F gives 1*16+15 = 31 and is
                // taken, while \x41 gives 65, a printable byte the writer never escapes, and is
                // refused.
                const int high = i + 1 < value.size() ? HexDigitValue(value[i]) : -1;
                const int low = high < 0 ? -1 : HexDigitValue(value[i + 1]);
                const int code = high * 16 + low;
                if (low < 0 || (code >= 0x20 && code != 0x7F))
                    return std::nullopt;
                token.text += static_cast<char>(code);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // A quoted text is followed by a blank or nothing, never glued to the next part.
        if (!closed || (i < value.size() && !blank(value[i])))
            return std::nullopt;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

struct Line {
    // The line's number in the file, counting from 1 and including blank and comment lines, so
    // that problems point at the line as the user sees it.
    std::size_t number = 0;
    std::string_view key{};
    std::string_view value{};
};

bool keyCharacter(char c) {
    // Keys are lower-case, so a line such as "Delay = 1" has an empty key and reads as Other.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A line of the file: a key and its value, nothing (a blank line or a comment), or not of that form.
enum class LineShape { Nothing, KeyValue, Other };
LineShape shapeOf(std::string_view text, Line& line) {
    text = trimmed(text);
    if (text.empty() || text.front() == '#')
        return LineShape::Nothing;
    std::size_t end = 0;
    while (end < text.size() && keyCharacter(text[end]))
        ++end;
    line.key = text.substr(0, end);
    const std::string_view rest = trimmed(text.substr(end));
    // "delay = 1.5" gives key "delay" and value "1.5". A key without "=" after it, or a line
    // starting with "=", is Other.
    if (line.key.empty() || rest.empty() || rest.front() != '=')
        return LineShape::Other;
    line.value = trimmed(rest.substr(1));
    return LineShape::KeyValue;
}

bool wholeNumber(std::string_view text, long long& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars takes a leading minus but no plus and no blanks, and the whole token must be
    // used, so "12x" and "+3" are refused.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string joined(std::span<const OptionChoice> choices) {
    std::string out;
    for (const OptionChoice& choice : choices)
        out += (out.empty() ? "" : ", ") + std::string(choice.word);
    return out;
}

std::string fieldKindWords() {
    std::string out;
    for (const FieldKindWord& kind : kFieldKinds)
        out += (out.empty() ? "" : ", ") + std::string(kind.word);
    return out;
}

// Reads a file's lines into settings; throws the first problem.
class ProjectReader {
  public:
    PopupSettings read(std::string_view text);

  private:
    // Each refusal becomes a BadValue problem that carries the line, its key and its value as
    // read. The expectation and its details let the message name the words, range or count the
    // value should have had.
    [[noreturn]] void refuse(const Line& line, Expected expected, std::string words = {}, long long least = 0,
                             long long most = 0, int count = 0) const;
    // Refuses a value that does not split or does not have exactly `count` parts; the count goes
    // into the problem.
    std::vector<Token> tokens(const Line& line, Expected expected, std::size_t count, bool crLfBreaks = false,
                              std::string words = {}) const;
    std::string text(const Line& line, bool crLfBreaks = false) const;
    bool onOff(const Line& line) const;
    long long number(const Line& line, Expected expected, long long least, long long most) const;
    void once(const Line& line);
    void takeFormat(const std::vector<Line>& lines);
    void takeRow(const Line& line, const OptionRow& row);
    void takeField(const Line& line);
    void takePart(const Line& line, Part part);
    void checkComplete(bool wholeFile) const;
    void checkPlaces() const;

    // Starts from the defaults, so rows that checkComplete does not require (list rows, and rows
    // newer than the file's format) keep their default values when absent.
    PopupSettings m_settings = DefaultPopupSettings();
    // The file's format once takeFormat has read it. It decides which rows are known and required.
    int m_format = kProjectFormat;
    // Holds views into the text being read and into key literals, both of which outlive the
    // reader's use in read().
    std::set<std::string_view> m_seen;
    // Kept for checkPlaces, which can judge the e-mail position only after all hidden fields are
    // read.
    std::size_t m_emailPositionLine = 0;
    // The form field being read: its line, the parts it has had, and where its place was given.
    std::size_t m_fieldLine = 0;
    std::set<Part> m_fieldParts;
    // One entry per position line, in field order. Because checkComplete requires each field's
    // position exactly once, entry i belongs to field i.
    std::vector<std::size_t> m_positionLines;
};

void ProjectReader::refuse(const Line& line, Expected expected, std::string words, long long least,
                           long long most, int count) const {
    Problem problem{Problem::Kind::BadValue, line.number, std::string(line.key), std::string(line.value)};
    problem.expected = expected;
    problem.words = std::move(words);
    problem.least = least;
    problem.most = most;
    problem.count = count;
    throw problem;
}

std::vector<Token> ProjectReader::tokens(const Line& line, Expected expected, std::size_t count,
                                         bool crLfBreaks, std::string words) const {
    const std::optional<std::vector<Token>> parts = tokensOf(line.value, crLfBreaks);
    if (!parts || parts->size() != count)
        refuse(line, expected, std::move(words), 0, 0, static_cast<int>(count));
    return *parts;
}

std::string ProjectReader::text(const Line& line, bool crLfBreaks) const {
    std::vector<Token> parts = tokens(line, Expected::Text, 1, crLfBreaks);
    // Only a quoted text is taken here, so a bare word is refused even when it is the only part.
    if (!parts[0].quoted)
        refuse(line, Expected::Text);
    return std::move(parts[0].text);
}

bool ProjectReader::onOff(const Line& line) const {
    const std::vector<Token> parts = tokens(line, Expected::Switch, 1);
    // Only the bare words true and false are taken; "true" in quotes is refused.
    if (parts[0].quoted || (parts[0].text != "true" && parts[0].text != "false"))
        refuse(line, Expected::Switch);
    return parts[0].text == "true";
}

long long ProjectReader::number(const Line& line, Expected expected, long long least, long long most) const {
    const std::vector<Token> parts = tokens(line, expected, 1);
    long long value = 0;
    if (parts[0].quoted || !wholeNumber(parts[0].text, value) || value < least || value > most)
        refuse(line, expected, {}, least, most);
    return value;
}

void ProjectReader::once(const Line& line) {
    // Each key is taken once. Repeatable keys (hidden, wording, choice and untouched) never reach
    // this check.
    if (!m_seen.insert(line.key).second)
        throw Problem{Problem::Kind::RepeatedKey, line.number, std::string(line.key)};
}

// The first key says the format; a newer one is named with the version that wrote it, when the file says.
void ProjectReader::takeFormat(const std::vector<Line>& lines) {
    const Line& first = lines.front();
    // A text whose first key is not format is not taken for a project at all, rather than for a
    // broken one.
    if (first.key != kFormatKey)
        throw Problem{Problem::Kind::NotAProject, first.number, std::string(first.key)};
    const std::vector<Token> parts = tokens(first, Expected::Format, 1);
    long long format = 0;
    if (parts[0].quoted || !wholeNumber(parts[0].text, format) || format < 1)
        refuse(first, Expected::Format);
    // The clamp keeps an enormous format number within int. A file of a newer format is refused
    // just below in any case.
    m_format = static_cast<int>(std::min<long long>(format, kProjectFormat + 1));
    if (format <= kProjectFormat)
        return;
    Problem newer{Problem::Kind::NewerFormat, first.number, std::string(first.key), parts[0].text};
    // The made-with line is looked for across the whole file, since the rest of a newer file
    // cannot be read. It is used only when it splits into exactly one part.
    for (const Line& line : lines)
        if (line.key == kMadeWithKey)
            if (const auto made = tokensOf(line.value, false); made && made->size() == 1)
                newer.madeWith = made->front().text;
    throw newer;
}

void ProjectReader::takeRow(const Line& line, const OptionRow& row) {
    if (row.name == kHidden) {
        // Each hidden line appends a name and value pair and skips the once check. The order of
        // the lines is the order of the fields.
        std::vector<Token> parts = tokens(line, Expected::Texts, 2);
        if (!parts[0].quoted || !parts[1].quoted)
            refuse(line, Expected::Texts, {}, 0, 0, 2);
        m_settings.modern.hiddenFields.push_back({std::move(parts[0].text), std::move(parts[1].text)});
        return;
    }
    once(line);
    if (row.name == kDelay) {
        const std::vector<Token> parts = tokens(line, Expected::Seconds, 1);
        // The delay is read with a period as its decimal mark, as secondsText writes it.
        const Result<double> seconds = ParseDelay(parts[0].text, ".");
        if (parts[0].quoted || !seconds.ok())
            refuse(line, Expected::Seconds);
        m_settings.intTime = seconds.value();
        return;
    }
    if (row.name == "email-position") {
        m_emailPositionLine = line.number;
        // Here it is taken only in the range 0 to 1,000,000; checkPlaces checks it against the
        // hidden fields later.
        m_settings.modern.emailPosition = static_cast<std::size_t>(
            number(line, Expected::FieldPlace, 0, 1'000'000)); // against the hidden fields once all are read
        return;
    }
    std::string value;
    Expected expected = Expected::Text;
    std::string words;
    if (quotedRow(row)) {
        // Only the message row uses CR+LF breaks, which matches how ProjectText writes it.
        value = text(line, row.name == kMessage);
    } else {
        const std::vector<Token> parts = tokens(line, Expected::Word, 1);
        if (parts[0].quoted)
            refuse(line, Expected::Word, joined(row.choices));
        value = parts[0].text;
        if (row.kind == OptionKind::Choice) {
            expected = Expected::Word;
            words = joined(row.choices);
        } else if (row.kind == OptionKind::WholeNumber) {
            expected = Expected::WholeNumber;
        } else {
            expected = Expected::Switch;
        }
    }
    // A row's special value may lie below its range. The refusal then reports the smaller of the
    // two as the least, so that the special value is among those offered.
    const long long least = row.special ? std::min<long long>(*row.special, row.least) : row.least;
    if (!SetOptionText(row, m_settings, value))
        refuse(line, expected, words, least, row.most);
    // The range is asked only for rows whose most exceeds their least.
    if (row.kind == OptionKind::WholeNumber && row.most > row.least && !InOptionRange(row, std::stoi(value)))
        refuse(line, expected, words, least, row.most);
}

void ProjectReader::takeField(const Line& line) {
    // The previous field must be complete before a new one starts, so a missing part is reported
    // on the field that lacks it.
    checkComplete(false);
    FormField field;
    field.name = text(line);
    // A field needs a non-empty name without control characters.
    if (field.name.empty() || HasControlCharacters(field.name))
        refuse(line, Expected::Text);
    m_settings.modern.formFields.push_back(std::move(field));
    m_fieldLine = line.number;
    m_fieldParts.clear();
}

void ProjectReader::takePart(const Line& line, Part part) {
    // A part before any form-field line has no field to belong to.
    if (m_fieldLine == 0)
        throw Problem{Problem::Kind::PartOfNoField, line.number, std::string(line.key)};
    FormField& field = m_settings.modern.formFields.back();
    // Parts from Wording onward repeat freely, and each one appends an entry.
    if (part < Part::Wording && !m_fieldParts.insert(part).second)
        throw Problem{Problem::Kind::RepeatedKey, line.number, std::string(line.key)};
    switch (part) {
    case Part::Kind: {
        const std::vector<Token> parts = tokens(line, Expected::Word, 1, false, fieldKindWords());
        const auto kind = std::find_if(std::begin(kFieldKinds), std::end(kFieldKinds),
                                       [&](const FieldKindWord& k) { return k.word == parts[0].text; });
        if (parts[0].quoted || kind == std::end(kFieldKinds))
            refuse(line, Expected::Word, fieldKindWords());
        field.kind = kind->kind;
        return;
    }
    case Part::Label:
        field.label = text(line);
        return;
    case Part::Type:
        field.type = text(line);
        return;
    case Part::Value:
        field.value = text(line);
        return;
    case Part::Multiple:
        field.multiple = onOff(line);
        return;
    case Part::Required:
        field.required = onOff(line);
        return;
    case Part::Asked:
        field.asked = onOff(line);
        return;
    case Part::Position:
        // Checked against the hidden fields once all are read: they may follow.
        field.position = static_cast<std::size_t>(number(line, Expected::FieldPlace, 0, 1'000'000));
        m_positionLines.push_back(line.number);
        return;
    case Part::Wording: {
        std::vector<Token> parts = tokens(line, Expected::Texts, 2);
        // The link may be empty, meaning the wording part has no link.
        if (!parts[0].quoted || !parts[1].quoted || (!parts[1].text.empty() && !IsWebAddress(parts[1].text)))
            refuse(line, Expected::Texts, {}, 0, 0, 2);
        field.wording.push_back({std::move(parts[0].text), std::move(parts[1].text)});
        return;
    }
    case Part::Choice: {
        std::vector<Token> parts = tokens(line, Expected::Choice, 3);
        if (!parts[0].quoted || !parts[1].quoted || parts[2].quoted ||
            (parts[2].text != "true" && parts[2].text != "false"))
            refuse(line, Expected::Choice);
        field.choices.push_back(
            {std::move(parts[0].text), std::move(parts[1].text), parts[2].text == "true"});
        return;
    }
    case Part::Untouched:
        field.untouched.push_back(text(line));
        return;
    }
}

// Every part of the field read last, and with `wholeFile` every key of the format once.
void ProjectReader::checkComplete(bool wholeFile) const {
    // m_fieldLine is non-zero once a field has been read. Only the last field is checked here,
    // because takeField has already checked the ones before it.
    if (m_fieldLine != 0)
        for (std::size_t i = 0; i < kOncePerField; ++i)
            if (!m_fieldParts.contains(kFieldParts[i].part))
                throw Problem{Problem::Kind::MissingKey, m_fieldLine, std::string(kFieldParts[i].key)};
    if (!wholeFile)
        return;
    // List rows are not required. Rows newer than the file's format are not known in that file.
    std::vector<std::string_view> keys{kFormatKey, kMadeWithKey};
    for (const OptionRow& row : kOptions)
        if (keptRow(row) && row.kind != OptionKind::List && row.sinceFormat <= m_format)
            keys.push_back(row.name);
    for (const std::string_view key : keys)
        if (!m_seen.contains(key))
            throw Problem{Problem::Kind::MissingKey, 0, std::string(key)};
}

// The e-mail field and the form's fields stand among the hidden fields: no further than after the last.
void ProjectReader::checkPlaces() const {
    const ModernOptions& modern = m_settings.modern;
    const std::size_t hidden = modern.hiddenFields.size();
    // For example, with two hidden fields the e-mail position may be 0 to 2, and a form field's
    // position 0 to 3.
    if (modern.emailPosition > hidden) {
        Problem problem{Problem::Kind::BadValue, m_emailPositionLine, "email-position",
                        std::to_string(modern.emailPosition)};
        problem.expected = Expected::FieldPlace;
        problem.most = static_cast<long long>(hidden);
        throw problem;
    }
    for (std::size_t i = 0; i < modern.formFields.size(); ++i)
        if (modern.formFields[i].position > hidden + 1) {
            Problem problem{Problem::Kind::BadValue, m_positionLines[i], "form-field.position",
                            std::to_string(modern.formFields[i].position)};
            problem.expected = Expected::FieldPlace;
            problem.most = static_cast<long long>(hidden + 1);
            throw problem;
        }
}

PopupSettings ProjectReader::read(std::string_view text) {
    // A UTF-8 byte order mark is skipped.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<Line> lines;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // find gives npos on the last line, and the min turns that into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view content = text.substr(start, end - start);
        if (content.ends_with('\r'))
            content.remove_suffix(1);
        ++number;
        // Checked per line, so the problem names the first line that is not UTF-8.
        if (!IsValidUtf8(content))
            throw Problem{Problem::Kind::NotUtf8, number};
        Line line{number};
        switch (shapeOf(content, line)) {
        case LineShape::Nothing:
            break;
        case LineShape::KeyValue:
            lines.push_back(line);
            break;
        case LineShape::Other:
            throw Problem{Problem::Kind::NotKeyValue, number, {}, std::string(trimmed(content))};
        }
        start = end + 1;
    }
    if (lines.empty())
        throw Problem{Problem::Kind::Empty};
    // The text must end with a line break even when its last line is blank or a comment. A missing
    // break is reported with the last key read, as a sign that the file was cut short.
    if (!text.ends_with('\n'))
        throw Problem{Problem::Kind::CutOff, number, std::string(lines.back().key)};
    takeFormat(lines);
    // Marked as seen, so that a second format line is a repeated key.
    m_seen.insert(kFormatKey);
    for (const Line& line : std::span(lines).subspan(1)) {
        if (line.key == kFormatKey) {
            once(line);
        } else if (line.key == kMadeWithKey) {
            once(line);
            // Made-with must be a single quoted text. Its value is checked and then dropped.
            this->text(line);
        } else if (line.key == kFieldKey) {
            takeField(line);
        } else if (const auto part = std::find_if(std::begin(kFieldParts), std::end(kFieldParts),
                                                  [&](const FieldPart& p) { return p.key == line.key; });
                   part != std::end(kFieldParts)) {
            takePart(line, part->part);
        } else if (const OptionRow* row = FindOption(line.key);
                   row != nullptr && keptRow(*row) && row->sinceFormat <= m_format) {
            takeRow(line, *row);
        } else {
            throw Problem{Problem::Kind::UnknownKey, line.number, std::string(line.key)};
        }
    }
    // The whole-file check runs before checkPlaces, which relies on every field having had its
    // position line.
    checkComplete(true);
    checkPlaces();
    return std::move(m_settings);
}

} // namespace

std::string ProjectText(const PopupSettings& settings) {
    std::string out = "# A pop-up of Tindlewick. Open it in the program, or write its snippets with\n"
                      "# tindlewick-snippets --project FILE. Keys are the command line's option names.\n";
    // The writer always uses the current format, and every kept row is written, so the reader's
    // whole-file check passes on its own output.
    appendLine(out, kFormatKey, std::to_string(kProjectFormat));
    appendLine(out, kMadeWithKey, quoted(TINDLEWICK_VERSION));
    for (const OptionRow& row : kOptions) {
        if (!keptRow(row))
            continue;
        // Rows are written in the option table's order. Every hidden field gets its own line, and
        // no line is written when there are none.
        if (row.name == kHidden) {
            for (const HiddenField& field : settings.modern.hiddenFields)
                appendLine(out, row.name, quoted(field.name) + " " + quoted(field.value));
        } else if (row.name == kMessage) {
            std::string message;
            appendQuoted(message, settings.strMessage, true);
            appendLine(out, row.name, message);
        } else if (row.name == kDelay) {
            appendLine(out, row.name, secondsText(settings.intTime));
        } else if (quotedRow(row)) {
            appendLine(out, row.name, quoted(OptionText(row, settings)));
        } else {
            appendLine(out, row.name, OptionText(row, settings));
        }
    }
    // Form fields come after all rows, each with its parts directly after its own line.
    for (const FormField& field : settings.modern.formFields)
        appendField(out, field);
    return out;
}

ProjectReading ReadProject(std::string_view text) {
    try {
        // A fresh reader for each call, since the reader's state builds up as it reads. Any
        // ProjectProblem it throws is returned instead of settings.
        return ProjectReader().read(text);
    } catch (const ProjectProblem& problem) {
        return problem;
    }
}

} // namespace tindlewick
