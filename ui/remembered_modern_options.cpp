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
    if (!toProvider) {
        const ModernOptions defaults;
        options.action = defaults.action;
        options.emailField = defaults.emailField;
        options.hiddenFields = defaults.hiddenFields;
    }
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
    writeText(settings, "thanks", options.typed.thanks);
    settings.setValue(QStringLiteral("exitSensitivity"), options.typed.exitSensitivity);
    settings.setValue(QStringLiteral("toProvider"), options.toProvider);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tindlewick::ui
