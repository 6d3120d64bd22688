/*
 * Connects the main window to project files on disk: it picks a path through a replaceable
 * chooser, reads a file whole into PopupSettings or a message, and writes text so that a failed
 * save leaves the old file. Reading hands the bytes to ReadProject and turns its ProjectProblem
 * into a sentence from problem_text. Writing returns the system's reason or a null string.
 */
#include "ui/project_file.h"

#include "generator/project.h"
#include "ui/problem_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace tindlewick::ui {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ProjectFile", text);
}

QString suffix() {
    // kProjectSuffix is a string_view, so its data and size are passed together and no terminating
    // null is needed.
    return QString::fromLatin1(kProjectSuffix.data(), qsizetype(kProjectSuffix.size()));
}

QString filter() {
    return tr("Tindlewick projects (*.%1)").arg(suffix());
}

class ProjectFileDialogs final : public ProjectFileChooser {
  public:
    QString pathToOpen(QWidget& parent) override {
        return QFileDialog::getOpenFileName(&parent, tr("Open Project"), QDir::homePath(),
                                            filter() + QStringLiteral(";;") + tr("All files (*)"));
    }
    QString pathToSave(QWidget& parent, const QString& suggested) override {
        // The dialog adds the suffix itself, so that it asks before replacing the file of that name.
        QFileDialog dialog(&parent, tr("Save Project As"), suggested, filter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix());
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

} // namespace

ProjectFileChooser& projectFileDialogs() {
    // One chooser serves the whole run; it is built on the first call.
    static ProjectFileDialogs dialogs;
    return dialogs;
}

QString withProjectSuffix(const QString& path) {
    // The text after the last dot is compared exactly, so "a.b" gains the suffix while a path
    // already ending in it comes back unchanged.
    return QFileInfo(path).suffix() == suffix() ? path : path + u'.' + suffix();
}

std::variant<PopupSettings, QString> readProjectFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return projectNotOpenedText(path, file.errorString());
    const QByteArray bytes = file.readAll();
    // A read error after a good open is reported like a failed open, with the system's message.
    if (file.error() != QFileDevice::NoError)
        return projectNotOpenedText(path, file.errorString());
    ProjectReading read = ReadProject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (const auto* problem = std::get_if<ProjectProblem>(&read))
        return projectNotReadText(path, *problem);
    return std::get<PopupSettings>(std::move(read));
}

QString writeProjectFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        return file.errorString().isEmpty() ? tr("unknown error") : file.errorString();
    return {};
}

} // namespace tindlewick::ui
