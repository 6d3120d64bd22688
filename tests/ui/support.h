// Shared by the window tests: finding and clicking controls by object name, preview folders from
// temporary ones, a desktop that records requests, and a watcher that answers the modal dialogs a
// click opens, so a test never blocks on one.
#pragma once

#include "../support.h"

#include "preview/preview_page.h"
#include "server/preview_server.h"
#include "ui/code_window.h"
#include "ui/desktop_services.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// The control of that object name under `parent`; ends the test run when there is none, so a renamed
// control is named in the failure instead of crashing on a null pointer.
template <typename T = QWidget> T* Find(const QWidget& parent, const QString& name) {
    auto* child = parent.findChild<T*>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

// A left click on the button of that object name.
inline void Click(const QWidget& window, const QString& name) {
    QTest::mouseClick(Find<QAbstractButton>(window, name), Qt::LeftButton);
}

// The preview page's folders: the program's, then the data folder.
inline tindlewick::PreviewFolders PreviewFoldersAt(const QString& program, const QString& data) {
    return {program.toStdString(), data.toStdString()};
}

// Whether a visible label or button shows its caption whole: a line that wraps has its lines' height at
// its width, any other its size hint.
inline bool ShowsWhole(QWidget* child) {
    if (auto* line = qobject_cast<QLabel*>(child); line && line->wordWrap())
        return child->height() >= child->heightForWidth(child->width());
    if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child))
        return child->width() >= child->sizeHint().width() && child->height() >= child->sizeHint().height();
    return true;
}

// What a screen reader announces for a control: its accessible name as Qt's accessibility layer
// reports it (an explicit name, else its text, else the caption of the label that names it).
inline QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A tooltip as the user reads it: Qt shows a text that looks like markup (such as "<body>") as rich text.
inline QString ShownToolTip(const QWidget& widget) {
    const QString tip = widget.toolTip();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// Presses Tab `stops` times from the focused control; each stop as (objectName, accessible name),
// the starting control first.
inline QList<std::pair<QString, QString>> WalkTabOrder(int stops) {
    QList<std::pair<QString, QString>> seen;
    for (int i = 0; i <= stops; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        // An editable combo box hands the screen reader its line edit, whose name is then what is read.
        auto* combo = qobject_cast<QComboBox*>(focused);
        seen.append({focused->objectName(),
                     AccessibleName(combo && combo->isEditable() ? combo->lineEdit() : focused)});
        if (i < stops)
            QTest::keyClick(focused, Qt::Key_Tab);
    }
    return seen;
}

struct RecordingOpener final : tindlewick::ui::UrlOpener {
    QList<QUrl> requests;
    bool succeeds = true;
    bool open(const QUrl& url) override {
        requests.append(url);
        return succeeds;
    }
};

// A shown main window whose preview page goes into temporary folders, with a desktop that records.
struct MainWindowFixture {
    RecordingOpener opener;
    QTemporaryDir program;
    QTemporaryDir data;
    std::unique_ptr<tindlewick::ui::MainWindow> window;

    explicit MainWindowFixture(tindlewick::server::PreviewHostFactory makePreviewHost =
                                   tindlewick::server::makeLinkedPreviewServer) {
        window = std::make_unique<tindlewick::ui::MainWindow>(
            opener, PreviewFoldersAt(program.path(), data.path()), std::move(makePreviewHost));
        window->show();
    }
    QString pagePath() const { return program.filePath(QStringLiteral("preview.htm")); }
    QLineEdit* line(const char* name) { return Find<QLineEdit>(*window, QString::fromLatin1(name)); }
    tindlewick::ui::CodeWindow& code() { return *window->codeWindow(); }
};

// While alive, every modal dialog that shows up is recorded and handed to `answer`; by default a
// message box is acknowledged and anything else rejected.
class ModalWatcher {
  public:
    struct Seen {
        QString objectName;
        QString className;
        QString text; // a message box's text
    };
    QList<Seen> seen;
    std::function<void(QWidget*)> answer;

    ModalWatcher() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last || !modal->isVisible())
                return;
            m_last = modal;
            auto* box = qobject_cast<QMessageBox*>(modal);
            seen.append({modal->objectName(), QString::fromLatin1(modal->metaObject()->className()),
                         box ? box->text() : QString()});
            if (answer)
                answer(modal);
            else if (box)
                box->accept();
            else
                modal->close();
            m_last = nullptr;
        });
        m_timer.start();
    }

  private:
    QTimer m_timer;
    QWidget* m_last = nullptr;
};

#ifdef CLI_PATH
// The command-line generator's output for the arguments, or a failed test.
inline QByteArray Cli(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(CLI_PATH), args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s %s: %s", CLI_PATH, qPrintable(args.join(u' ')),
               process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}
#endif
