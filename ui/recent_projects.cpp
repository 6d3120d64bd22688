/*
 * Keeps recently used project paths, newest first and at most kRecentProjects long, in the INI
 * file of the remembered Modern options under recent/files.
 */
#include "ui/recent_projects.h"

#include "ui/remembered_modern_options.h"

#include <QFileInfo>
#include <QSettings>

namespace tindlewick::ui {
namespace {

const QString kGroup = QStringLiteral("recent");
const QString kKey = QStringLiteral("recent/files");

void keep(const QStringList& paths) {
    QSettings settings(rememberedModernOptionsPath(), QSettings::IniFormat);
    // The whole group is cleared first, so an empty list leaves no key behind.
    settings.remove(kGroup);
    if (!paths.isEmpty())
        settings.setValue(kKey, paths);
}

} // namespace

QStringList recentProjects() {
    const QSettings settings(rememberedModernOptionsPath(), QSettings::IniFormat);
    QStringList paths = settings.value(kKey).toStringList();
    paths.removeAll(QString());
    // A hand-edited file may hold blanks or repeats; both are dropped before the cap.
    paths.removeDuplicates();
    return paths.mid(0, kRecentProjects);
}

void rememberRecentProject(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentProjects();
    paths.removeAll(absolute);
    // Moves an existing entry to the front: [a, b, c] with b gives [b, a, c].
    paths.prepend(absolute);
    keep(paths.mid(0, kRecentProjects));
}

void forgetRecentProject(const QString& path) {
    QStringList paths = recentProjects();
    paths.removeAll(path);
    keep(paths);
}

void forgetRecentProjects() {
    keep({});
}

} // namespace tindlewick::ui
