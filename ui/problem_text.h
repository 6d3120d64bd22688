// What the windows tell the user: the core's problems and the preview's notices, worded in the
// user's language (the only place that turns them into sentences).
#pragma once

#include "generator/problem.h"

#include <QString>

#include <vector>

namespace tindlewick::ui {

QString problemText(const Problem& problem);

// The page could be written in none of the folders tried; one problem for each.
QString pageNotWrittenText(const std::vector<Problem>& problems);

QString noBrowserText(const QString& pagePath);
QString keptInDataFolderText(const QString& pagePath);
// The preview's server could not listen (`reason`, the system's words): the page opens from its file.
QString notServedText(const QString& reason);

} // namespace tindlewick::ui
