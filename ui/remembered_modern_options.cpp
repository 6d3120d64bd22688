#include "ui/remembered_modern_options.h"

#include "generator/options.h"
#include "generator/web_address.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tindlewick::ui {
namespace {

std::string readText(const QSettings& settings, const char* key, const std::string& fallback) {
    return settings.value(QLatin1String(key), QString::fromStdString(fallback)).toString().toStdString();
}

void writeText(QSettings& settings, const char* key, const std::string& text) {
    settings.setValue(QLatin1String(key), QString::fromStdString(text));
}

// The ini key of an option row, for the lists kept by code of their own.
QString keyOf(std::string_view option) {
    const std::string_view key = OptionNamed(option).iniKey;
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// The words a form field's kind is kept as; anything else marks the kept fields broken.
template <typename T> struct Word {
    const char* word;
    T value;
};

constexpr Word<FormFieldKind> kFieldKinds[] = {
    {"text", FormFieldKind::Text},         {"textarea", FormFieldKind::TextArea},
    {"checkbox", FormFieldKind::Checkbox}, {"radio", FormFieldKind::Radio},
    {"select", FormFieldKind::Select},     {"unsendable", FormFieldKind::Unsendable}};

template <typename T, std::size_t N>
std::optional<T> valueOfWord(const QString& kept, const Word<T> (&words)[N]) {
    for (const Word<T>& word : words)
        if (kept == QLatin1String(word.word))
            return word.value;
    return std::nullopt;
}

// The word for the value; a null string for none.
template <typename T, typename Value, std::size_t N>
QLatin1String wordOf(const Word<T> (&words)[N], const Value& value) {
    for (const Word<T>& word : words)
        if (value == word.value)
            return QLatin1String(word.word);
    return {};
}

// The rows of the option table kept under a key of their own; the hidden fields and the form's fields, lists,
// are kept by code of their own.
bool keptByRow(const OptionRow& row) {
    return !row.iniKey.empty() && row.kind != OptionKind::List;
}

// A text of the row's words joined by commas (the analytics tools), as the window's list of ticks writes
// it: each a word of the row, none twice, and "auto", which stands for all the others, alone. Empty: none.
bool wordsAsTicked(const OptionRow& row, const QString& text) {
    if (text.isEmpty())
        return true;
    const QStringList words = text.split(u',');
    for (const QString& word : words) {
        const bool known =
            std::any_of(row.choices.begin(), row.choices.end(), [&](const OptionChoice& choice) {
                return word == QLatin1String(choice.word.data(), qsizetype(choice.word.size()));
            });
        if (!known || words.count(word) > 1)
            return false;
    }
    return words.size() == 1 || !words.contains(QStringLiteral("auto"));
}

// The row's value as kept; missing, or anything the window could not have written (a number out of range,
// a word that is no choice, a switch neither true nor false, a list of words with one that is no choice),
// reads as what `settings` holds already.
void readRow(const QSettings& settings, const OptionRow& row, PopupSettings& into) {
    const QVariant kept = settings.value(QLatin1String(row.iniKey.data(), qsizetype(row.iniKey.size())));
    if (!kept.isValid())
        return;
    // QSettings writes a text with commas in quotes; a line typed by hand without them reads as a list of
    // its parts, which are the text again.
    const QString text =
        kept.metaType().id() == QMetaType::QStringList ? kept.toStringList().join(u',') : kept.toString();
    // A text with words to choose from is a list of ticks in the window, not one choice of a combo box.
    if (row.kind == OptionKind::Text && !row.choices.empty() && !wordsAsTicked(row, text))
        return;
    PopupSettings read = into;
    if (!SetOptionText(row, read, text.toStdString()))
        return;
    if (row.kind == OptionKind::WholeNumber && row.most > row.least &&
        !InOptionRange(row, std::stoi(OptionText(row, read))))
        return;
    into = std::move(read);
}

void writeRow(QSettings& settings, const OptionRow& row, const PopupSettings& from) {
    settings.setValue(QLatin1String(row.iniKey.data(), qsizetype(row.iniKey.size())),
                      QString::fromStdString(OptionText(row, from)));
}

std::vector<HiddenField> readHiddenFields(QSettings& settings) {
    std::vector<HiddenField> fields;
    const int count = settings.beginReadArray(keyOf("hidden"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        fields.push_back({readText(settings, "name", {}), readText(settings, "value", {})});
    }
    settings.endArray();
    return fields;
}

void writeHiddenFields(QSettings& settings, const std::vector<HiddenField>& fields) {
    settings.beginWriteArray(keyOf("hidden"), static_cast<int>(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        writeText(settings, "name", fields[i].name);
        writeText(settings, "value", fields[i].value);
    }
    settings.endArray();
}

// The fields people fill in are kept as one JSON value rather than QSettings arrays: each field nests
// lists (its wording, choices and untouched values), and one value is read whole or not at all, so that a
// hand edit that breaks any part of it leaves the box without the form's fields instead of with some of
// them, or with parts of them.
QJsonArray textArray(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(QString::fromStdString(text));
    return array;
}

QJsonObject fieldObject(const FormField& field) {
    QJsonArray wording;
    for (const WordingPart& part : field.wording)
        wording.append(QJsonObject{{"text", QString::fromStdString(part.text)},
                                   {"link", QString::fromStdString(part.link)}});
    QJsonArray choices;
    for (const FieldChoice& choice : field.choices)
        choices.append(QJsonObject{{"value", QString::fromStdString(choice.value)},
                                   {"label", QString::fromStdString(choice.label)},
                                   {"chosen", choice.chosen}});
    return {{"kind", wordOf(kFieldKinds, field.kind)},
            {"name", QString::fromStdString(field.name)},
            {"label", QString::fromStdString(field.label)},
            {"wording", wording},
            {"type", QString::fromStdString(field.type)},
            {"value", QString::fromStdString(field.value)},
            {"choices", choices},
            {"multiple", field.multiple},
            {"required", field.required},
            {"asked", field.asked},
            {"position", static_cast<qint64>(field.position)},
            {"untouched", textArray(field.untouched)}};
}

void writeFormFields(QSettings& settings, const std::vector<FormField>& fields) {
    if (fields.empty())
        return;
    QJsonArray array;
    for (const FormField& field : fields)
        array.append(fieldObject(field));
    settings.setValue(keyOf("ask"), QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// Reads the members of kept JSON, each as the window writes it; a member missing or of another type marks
// the whole value broken.
class KeptJson {
  public:
    bool broken() const { return m_broken; }

    QJsonObject object(const QJsonValue& value) {
        return check(value.isObject()) ? value.toObject() : QJsonObject();
    }
    QJsonArray array(const QJsonObject& object, const char* key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return check(value.isArray()) ? value.toArray() : QJsonArray();
    }
    std::string text(const QJsonValue& value) {
        return check(value.isString()) ? value.toString().toStdString() : std::string();
    }
    std::string text(const QJsonObject& object, const char* key) {
        return text(object.value(QLatin1String(key)));
    }
    bool flag(const QJsonObject& object, const char* key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return check(value.isBool()) && value.toBool();
    }
    // A whole number from 0 up to what a double holds exactly.
    std::size_t count(const QJsonObject& object, const char* key) {
        const double number = object.value(QLatin1String(key)).toDouble(-1);
        return check(number >= 0 && number <= 0x1p53 && std::floor(number) == number)
                   ? static_cast<std::size_t>(number)
                   : 0;
    }
    template <typename T, std::size_t N>
    T word(const QJsonObject& object, const char* key, const Word<T> (&words)[N]) {
        const std::optional<T> value = valueOfWord(object.value(QLatin1String(key)).toString(), words);
        return check(value.has_value()) ? *value : T{};
    }
    std::vector<std::string> texts(const QJsonObject& object, const char* key) {
        std::vector<std::string> texts;
        for (const QJsonValue& value : array(object, key))
            texts.push_back(text(value));
        return texts;
    }

  private:
    bool check(bool good) {
        m_broken = m_broken || !good;
        return good;
    }
    bool m_broken = false;
};

FormField readFormField(KeptJson& kept, const QJsonValue& stored) {
    const QJsonObject object = kept.object(stored);
    FormField field;
    field.kind = kept.word(object, "kind", kFieldKinds);
    field.name = kept.text(object, "name");
    field.label = kept.text(object, "label");
    for (const QJsonValue& value : kept.array(object, "wording")) {
        const QJsonObject part = kept.object(value);
        field.wording.push_back({kept.text(part, "text"), kept.text(part, "link")});
    }
    field.type = kept.text(object, "type");
    field.value = kept.text(object, "value");
    for (const QJsonValue& value : kept.array(object, "choices")) {
        const QJsonObject choice = kept.object(value);
        field.choices.push_back(
            {kept.text(choice, "value"), kept.text(choice, "label"), kept.flag(choice, "chosen")});
    }
    field.multiple = kept.flag(object, "multiple");
    field.required = kept.flag(object, "required");
    field.asked = kept.flag(object, "asked");
    field.position = kept.count(object, "position");
    field.untouched = kept.texts(object, "untouched");
    return field;
}

// What the reader of a provider's form would never give: a field without a name or with control
// characters in it, or a link to anything but a web address.
bool readableField(const FormField& field) {
    return !field.name.empty() && !HasControlCharacters(field.name) &&
           std::all_of(field.wording.begin(), field.wording.end(),
                       [](const WordingPart& part) { return part.link.empty() || IsWebAddress(part.link); });
}

// The kept fields, each at most just after the last of the hidden fields and the e-mail input; none when
// anything in them is broken.
std::vector<FormField> readFormFields(const QSettings& settings, std::size_t hiddenFields) {
    const QVariant stored = settings.value(keyOf("ask"));
    if (!stored.isValid())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isArray())
        return {};
    KeptJson kept;
    std::vector<FormField> fields;
    for (const QJsonValue& value : document.array()) {
        FormField field = readFormField(kept, value);
        if (kept.broken() || !readableField(field))
            return {};
        field.position = std::min(field.position, hiddenFields + 1);
        fields.push_back(std::move(field));
    }
    return fields;
}

} // namespace

// In the program's own configuration folder, as QSettings("tindlewick", "tindlewick") would name it,
// but found through QStandardPaths so that tests can move it aside.
QString rememberedModernOptionsPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("tindlewick.ini"));
}

ModernOptions TypedModernOptions::posted() const {
    ModernOptions options = typed;
    if (!toProvider)
        options = WithoutProvider(options);
    // A form in the page has no tab to bring it back (the window greys the switch): a tick kept from another
    // layout is not used, so not refused either.
    if (options.layout == BoxLayout::Inline)
        options.teaser = false;
    return options;
}

TypedModernOptions rememberedModernOptions() {
    QSettings settings(rememberedModernOptionsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("modern"));
    PopupSettings read;
    for (const OptionRow& row : kOptions)
        if (keptByRow(row))
            readRow(settings, row, read);
    TypedModernOptions kept;
    kept.typed = std::move(read.modern);
    ModernOptions& typed = kept.typed;
    typed.hiddenFields = readHiddenFields(settings);
    // The e-mail input stands among the hidden fields, so no further than after the last of them.
    if (typed.emailPosition > typed.hiddenFields.size())
        typed.emailPosition = ModernOptions{}.emailPosition;
    typed.formFields = readFormFields(settings, typed.hiddenFields.size());
    const QString toProvider = settings.value(QStringLiteral("toProvider")).toString();
    kept.toProvider = toProvider == QLatin1String("true");
    return kept;
}

bool rememberModernOptions(const TypedModernOptions& options) {
    QSettings settings(rememberedModernOptionsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("modern"));
    settings.beginGroup(QStringLiteral("modern"));
    PopupSettings written;
    written.modern = options.typed;
    for (const OptionRow& row : kOptions)
        if (keptByRow(row))
            writeRow(settings, row, written);
    writeHiddenFields(settings, options.typed.hiddenFields);
    writeFormFields(settings, options.typed.formFields);
    settings.setValue(QStringLiteral("toProvider"), options.toProvider);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tindlewick::ui
