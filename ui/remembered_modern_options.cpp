#include "ui/remembered_modern_options.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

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

template <typename T, typename Value, std::size_t N>
Value readWord(const QSettings& settings, const char* key, const Word<T> (&words)[N], const Value& fallback) {
    const QString kept = settings.value(QLatin1String(key)).toString();
    for (const Word<T>& word : words)
        if (kept == QLatin1String(word.word))
            return Value(word.value);
    return fallback;
}

template <typename T, typename Value, std::size_t N>
void writeWord(QSettings& settings, const char* key, const Word<T> (&words)[N], const Value& value) {
    for (const Word<T>& word : words)
        if (value == word.value)
            settings.setValue(QLatin1String(key), QLatin1String(word.word));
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
    typed.submitTarget = readWord(settings, "submit", kSubmitTargets, typed.submitTarget);
    typed.thanks = readText(settings, "thanks", typed.thanks);
    typed.exitSensitivity = settings.value(QStringLiteral("exitSensitivity"), typed.exitSensitivity).toInt();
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
    writeWord(settings, "submit", kSubmitTargets, options.typed.submitTarget);
    writeText(settings, "thanks", options.typed.thanks);
    settings.setValue(QStringLiteral("exitSensitivity"), options.typed.exitSensitivity);
    settings.setValue(QStringLiteral("toProvider"), options.toProvider);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tindlewick::ui
