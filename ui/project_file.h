// Project files on disk for the main window: choosing one, reading it whole, writing it safely.
#pragma once

#include "generator/popup.h"

#include <QString>

#include <string>
#include <variant>

class QWidget;

namespace tindlewick::ui {

// Where a project is opened from or saved to. Behind an interface so that tests name the files instead of
// answering the desktop's file dialogs.
class ProjectFileChooser {
  public:
    virtual ~ProjectFileChooser() = default;
    // An existing file to open; empty when the user cancelled.
    virtual QString pathToOpen(QWidget& parent) = 0;
    // Where to save, starting at `suggested`; empty when the user cancelled.
    virtual QString pathToSave(QWidget& parent, const QString& suggested) = 0;
};

// The file dialogs, filtered to "Tindlewick projects (*.tindlewick)".
ProjectFileChooser& projectFileDialogs();

// The path with ".tindlewick" added unless it ends so already.
QString withProjectSuffix(const QString& path);

// The settings the file holds, or the message that says why it cannot be opened.
std::variant<PopupSettings, QString> readProjectFile(const QString& path);

// Writes the text through a temporary file that replaces the old one only when all of it was written;
// the system's reason when it could not, else a null string.
QString writeProjectFile(const QString& path, const std::string& text);

} // namespace tindlewick::ui
