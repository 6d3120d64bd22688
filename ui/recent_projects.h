// The project files last opened or saved, newest first, kept between runs beside the Modern options
// (tindlewick.ini, group "recent") for the main window's Open Recent menu.
#pragma once

#include <QString>
#include <QStringList>

namespace tindlewick::ui {

inline constexpr int kRecentProjects = 8;

QStringList recentProjects();
// Puts the file first, once, and drops the oldest beyond kRecentProjects.
void rememberRecentProject(const QString& path);
void forgetRecentProject(const QString& path);
void forgetRecentProjects();

} // namespace tindlewick::ui
