#include "ui/remembered_modern_options.h"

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

// The words an enumerated option is kept as, those of the command line; anything else reads as the
// fallback, so a file edited by hand cannot give the box a value the window could not.
template <typename T> struct Word {
    const char* word;
    T value;
};

constexpr Word<const char*> kMethods[] = {{"post", "post"}, {"get", "get"}};
constexpr Word<const char*> kEncodings[] = {
    {"multipart/form-data", "multipart/form-data"}, {"text/plain", "text/plain"}, {"", ""}};
constexpr Word<SubmitTarget> kSubmitTargets[] = {{"new-tab", SubmitTarget::NewTab},
                                                 {"same-window", SubmitTarget::SameWindow},
                                                 {"hidden-frame", SubmitTarget::HiddenFrame}};
constexpr Word<BoxDirection> kDirections[] = {
    {"auto", BoxDirection::Auto}, {"ltr", BoxDirection::LeftToRight}, {"rtl", BoxDirection::RightToLeft}};

// The box's words, each kept under its field's name; empty stands for the default.
struct KeptText {
    const char* key;
    std::string ModernOptions::*field;
};
constexpr KeptText kBoxWords[] = {
    {"lang", &ModernOptions::lang},
    {"heading", &ModernOptions::heading},
    {"emailLabel", &ModernOptions::emailLabel},
    {"submitCaption", &ModernOptions::submitCaption},
    {"closeName", &ModernOptions::closeName},
    {"optionalMark", &ModernOptions::optionalMark},
    {"neverAgainText", &ModernOptions::neverAgainText},
};

// The triggers', widths' and pauses' numbers, each kept as the window shows it.
struct KeptNumber {
    const char* key;
    int ModernOptions::*field;
};
constexpr KeptNumber kTriggerNumbers[] = {
    {"scrollPercent", &ModernOptions::scrollPercent},
    {"visibleSeconds", &ModernOptions::visibleSeconds},
    {"pageViews", &ModernOptions::pageViews},
    {"minWidth", &ModernOptions::minWidth},
    {"maxWidth", &ModernOptions::maxWidth},
    {"pauseAfterClose", &ModernOptions::pauseAfterClose},
    {"pauseAfterSubscribe", &ModernOptions::pauseAfterSubscribe},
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

template <typename T, typename Value, std::size_t N>
Value readWord(const QSettings& settings, const char* key, const Word<T> (&words)[N], const Value& fallback) {
    const std::optional<T> kept = valueOfWord(settings.value(QLatin1String(key)).toString(), words);
    return kept ? Value(*kept) : fallback;
}

template <typename T, typename Value, std::size_t N>
void writeWord(QSettings& settings, const char* key, const Word<T> (&words)[N], const Value& value) {
    if (const QLatin1String word = wordOf(words, value); !word.isNull())
        settings.setValue(QLatin1String(key), word);
}

// How many hidden fields come before the e-mail input: a whole number no larger than their count.
std::size_t readEmailPosition(const QSettings& settings, std::size_t fields) {
    bool number = false;
    const qulonglong kept = settings.value(QStringLiteral("emailPosition")).toULongLong(&number);
    return number && kept <= fields ? static_cast<std::size_t>(kept) : ModernOptions{}.emailPosition;
}

std::vector<HiddenField> readHiddenFields(QSettings& settings) {
    std::vector<HiddenField> fields;
    const int count = settings.beginReadArray(QStringLiteral("hiddenFields"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        fields.push_back({readText(settings, "name", {}), readText(settings, "value", {})});
    }
    settings.endArray();
    return fields;
}

void writeHiddenFields(QSettings& settings, const std::vector<HiddenField>& fields) {
    settings.beginWriteArray(QStringLiteral("hiddenFields"), static_cast<int>(fields.size()));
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
    settings.setValue(QStringLiteral("formFields"),
                      QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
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
    const QVariant stored = settings.value(QStringLiteral("formFields"));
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
    return options;
}

TypedModernOptions rememberedModernOptions() {
    QSettings settings(rememberedModernOptionsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("modern"));
    TypedModernOptions kept;
    ModernOptions& typed = kept.typed;
    typed.action = readText(settings, "action", typed.action);
    typed.emailField = readText(settings, "emailField", typed.emailField);
    typed.hiddenFields = readHiddenFields(settings);
    typed.emailPosition = readEmailPosition(settings, typed.hiddenFields.size());
    typed.method = readWord(settings, "method", kMethods, typed.method);
    typed.enctype = readWord(settings, "enctype", kEncodings, typed.enctype);
    typed.formFields = readFormFields(settings, typed.hiddenFields.size());
    typed.submitTarget = readWord(settings, "submit", kSubmitTargets, typed.submitTarget);
    typed.thanks = readText(settings, "thanks", typed.thanks);
    typed.exitSensitivity = settings.value(QStringLiteral("exitSensitivity"), typed.exitSensitivity).toInt();
    for (const KeptNumber& number : kTriggerNumbers)
        typed.*number.field = settings.value(QLatin1String(number.key), typed.*number.field).toInt();
    typed.openLink = readText(settings, "openLink", typed.openLink);
    typed.boxColor = readText(settings, "boxColor", typed.boxColor);
    typed.boxTextColor = readText(settings, "boxTextColor", typed.boxTextColor);
    typed.direction = readWord(settings, "direction", kDirections, typed.direction);
    for (const KeptText& words : kBoxWords)
        typed.*words.field = readText(settings, words.key, typed.*words.field);
    typed.separateFiles = settings.value(QStringLiteral("separateFiles"), typed.separateFiles).toBool();
    typed.neverAgain = settings.value(QStringLiteral("neverAgain"), typed.neverAgain).toBool();
    typed.filesPath = readText(settings, "filesPath", typed.filesPath);
    kept.toProvider = settings.value(QStringLiteral("toProvider"), kept.toProvider).toBool();
    return kept;
}

bool rememberModernOptions(const TypedModernOptions& options) {
    QSettings settings(rememberedModernOptionsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("modern"));
    settings.beginGroup(QStringLiteral("modern"));
    writeText(settings, "action", options.typed.action);
    writeText(settings, "emailField", options.typed.emailField);
    writeHiddenFields(settings, options.typed.hiddenFields);
    settings.setValue(QStringLiteral("emailPosition"), qulonglong(options.typed.emailPosition));
    writeWord(settings, "method", kMethods, options.typed.method);
    writeWord(settings, "enctype", kEncodings, options.typed.enctype);
    writeFormFields(settings, options.typed.formFields);
    writeWord(settings, "submit", kSubmitTargets, options.typed.submitTarget);
    writeText(settings, "thanks", options.typed.thanks);
    settings.setValue(QStringLiteral("exitSensitivity"), options.typed.exitSensitivity);
    for (const KeptNumber& number : kTriggerNumbers)
        settings.setValue(QLatin1String(number.key), options.typed.*number.field);
    writeText(settings, "openLink", options.typed.openLink);
    writeText(settings, "boxColor", options.typed.boxColor);
    writeText(settings, "boxTextColor", options.typed.boxTextColor);
    writeWord(settings, "direction", kDirections, options.typed.direction);
    for (const KeptText& words : kBoxWords)
        writeText(settings, words.key, options.typed.*words.field);
    settings.setValue(QStringLiteral("separateFiles"), options.typed.separateFiles);
    settings.setValue(QStringLiteral("neverAgain"), options.typed.neverAgain);
    writeText(settings, "filesPath", options.typed.filesPath);
    settings.setValue(QStringLiteral("toProvider"), options.toProvider);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tindlewick::ui
