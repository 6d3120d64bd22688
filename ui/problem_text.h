// What the windows tell the user: the core's problems and the preview's notices, worded in the
// user's language (the only place that turns them into sentences).
#pragma once

#include "generator/problem.h"
#include "generator/project.h"
#include "provider/provider_form.h"

#include <QString>

#include <vector>

namespace tindlewick::ui {

QString problemText(const Problem& problem);

// The page could be written in none of the folders tried; one problem for each.
QString pageNotWrittenText(const std::vector<Problem>& problems);

// The settings the chosen style cannot use; one problem for each.
QString settingsRefusedText(const std::vector<Problem>& problems);

// The Modern options were taken but could not be kept for the next run.
QString optionsNotKeptText(const QString& settingsPath);

// What was read from a provider's sign-up form: where it posts, the e-mail field, how many hidden fields,
// and each field the form requires that the box cannot ask (a file, colour or range).
QString providerFormFoundText(const ProviderForm& form);

// A sign-up form's file that could not be read, with the system's reason.
QString formFileNotReadText(const QString& path, const QString& reason);

// A project file that could not be opened (`reason`, the system's words), or whose text is not a project
// this version reads: the file, the line and the key, and what the key takes.
QString projectNotOpenedText(const QString& path, const QString& reason);
QString projectNotReadText(const QString& path, const ProjectProblem& problem);
// A project the main window cannot show: it opens the box by no trigger of the window's.
QString projectWithoutTriggerText(const QString& path);
// The project could not be saved (`reason`, the system's words); the file as it was is left.
QString projectNotSavedText(const QString& path, const QString& reason);
// A recent project that is no longer there; it leaves the list.
QString recentProjectGoneText(const QString& path);
// The question before changes are set aside, about the project `name` (untitledProjectName() for none).
QString saveChangesText(const QString& name);
QString untitledProjectName();

QString noBrowserText(const QString& pagePath);
QString keptInDataFolderText(const QString& pagePath);
// The preview's server could not listen (`reason`, the system's words): the page opens from its file.
QString notServedText(const QString& reason);

} // namespace tindlewick::ui
