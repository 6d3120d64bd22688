// The main window's File menu: a pop-up kept as a project file, opened, saved, asked about before its
// changes are set aside, and built from the command line to the same snippets as the code window shows.
#include "../modern_options.h"
#include "support.h"

#include "generator/project.h"
#include "ui/appearance.h"
#include "ui/main_window.h"
#include "ui/modern_options_window.h"
#include "ui/problem_text.h"
#include "ui/project_file.h"
#include "ui/recent_projects.h"
#include "ui/remembered_modern_options.h"

#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

using namespace tindlewick;
using tindlewick::ui::MainWindow;
using tindlewick::ui::TypedModernOptions;

Q_DECLARE_METATYPE(tindlewick::PopupSettings)

namespace {

// Names the files instead of the desktop's dialogs, and counts what it was asked.
struct NamedFiles final : ui::ProjectFileChooser {
    QString toOpen;
    QString toSave;
    QStringList suggested; // what each Save As started at
    int opens = 0;
    QString pathToOpen(QWidget&) override {
        ++opens;
        return toOpen;
    }
    QString pathToSave(QWidget&, const QString& start) override {
        suggested << start;
        return toSave;
    }
};

struct Fixture : MainWindowFixture {
    NamedFiles files;
    QTemporaryDir folder;
    Fixture() {
        window->setFileChooser(files);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    QAction& action(const char* name) {
        return *Find<QMenuBar>(*window, "menuBar")->findChild<QAction*>(name);
    }
    void trigger(const char* name) { action(name).trigger(); }
    // The project text of the window's settings as they stand.
    QByteArray text() const { return Bytes(ProjectText(window->ReadProjectSettings().value())); }
};

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Answers the save question with `button` (and acknowledges any other message), recording what was asked.
std::function<void(QWidget*)> Answer(QMessageBox::StandardButton button) {
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->button(button) && box->button(QMessageBox::Discard))
            box->button(button)->click();
        else if (box)
            box->accept();
        else
            modal->close();
    };
}

} // namespace

class TestProjectWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void fileMenuAboveTheFrames_data();
    void fileMenuAboveTheFrames();
    void unsavedMarkFollowsTheSettings();
    void saveAsThenSave();
    void saveRefusesADelayThatIsNoNumber();
    void openShowsEveryControl_data();
    void openShowsEveryControl();
    void badProjectChangesNothing_data();
    void badProjectChangesNothing();
    void unsavedChangesAsked_data();
    void unsavedChangesAsked();
    void newGivesTheOpeningValues();
    void recentProjects();
    void failedWriteLeavesTheOldFile();
    void roundTripToTheCommandLine_data();
    void roundTripToTheCommandLine();
    void openedProjectBuildsAsANewRunWould();
};

void TestProjectWindow::initTestCase() {
    // The kept options and recent files go to a test folder, never the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void TestProjectWindow::init() {
    QFile::remove(ui::rememberedModernOptionsPath());
}

void TestProjectWindow::fileMenuAboveTheFrames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("new") << "actionNew"
                         << "&New" << QKeySequence(QStringLiteral("Ctrl+N"));
    QTest::newRow("open") << "actionOpen"
                          << "&Open..." << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::newRow("save") << "actionSave"
                          << "&Save" << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("save as") << "actionSaveAs"
                             << "Save &As..." << QKeySequence(QStringLiteral("Ctrl+Shift+S"));
    QTest::newRow("quit") << "actionQuit"
                          << "&Quit" << QKeySequence(QStringLiteral("Ctrl+Q"));
}

void TestProjectWindow::fileMenuAboveTheFrames() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, keys);
    Fixture f;
    MainWindow& w = *f.window;
    QCOMPARE(w.size(), QSize(577, 573));
    auto* bar = Find<QMenuBar>(w, "menuBar");
    QCOMPARE(bar->geometry(), QRect(0, 0, 577, ui::kMenuBarHeight));
    QVERIFY2(bar->sizeHint().height() <= ui::kMenuBarHeight,
             qPrintable(QString::number(bar->sizeHint().height())));
    QCOMPARE(Find<QMenu>(w, "menuFile")->title(), QStringLiteral("&File"));
    QCOMPARE(Find<QMenu>(w, "menuRecent")->title(), QStringLiteral("Open &Recent"));
    // The frames and the button below them where they were, the bar's height lower.
    QCOMPARE(Find(w, "Frame1")->pos(), QPoint(16, 8 + ui::kMenuBarHeight));
    QCOMPARE(Find(w, "Frame14")->pos(), QPoint(16, 432 + ui::kMenuBarHeight));
    QCOMPARE(Find(w, "Command2")->pos(), QPoint(240, 522 + ui::kMenuBarHeight));
    QAction& action = f.action(qPrintable(name));
    QCOMPARE(action.text(), caption);
    QCOMPARE(action.shortcut(), keys);
}

void TestProjectWindow::unsavedMarkFollowsTheSettings() {
    Fixture f;
    MainWindow& w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Tindlewick"));
    QVERIFY(!w.isWindowModified());

    f.line("strSubject")->setText(QStringLiteral("Other"));
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - Tindlewick"));
    f.line("strSubject")->setText(QStringLiteral("Subscribe Me")); // undone by hand
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tindlewick"));

    Click(w, "intOnceW");
    QVERIFY(w.isWindowModified());
    Click(w, "intAlways");
    QVERIFY(!w.isWindowModified());
    // The delay as written differently, but the same number: no change.
    f.line("intTime")->setText(QStringLiteral("0") + QLocale().decimalPoint() + u'0');
    QVERIFY(!w.isWindowModified());
    f.line("intTime")->setText(QStringLiteral("soon"));
    QVERIFY(w.isWindowModified());
    f.line("intTime")->setText(QStringLiteral("0"));

    f.files.toSave = f.path(QStringLiteral("site.tindlewick"));
    f.trigger("actionSaveAs");
    QCOMPARE(w.windowTitle(), QStringLiteral("site.tindlewick[*] - Tindlewick"));
    QCOMPARE(w.windowFilePath(), f.files.toSave);
    QVERIFY(!w.isWindowModified());
    auto* message = Find<QPlainTextEdit>(w, "strMessage");
    QTest::keyClicks(message, QStringLiteral("x"));
    QVERIFY(w.isWindowModified());
    QTest::keyClick(message, Qt::Key_Z, Qt::ControlModifier); // undo
    QVERIFY(!w.isWindowModified());
}

void TestProjectWindow::saveAsThenSave() {
    Fixture f;
    MainWindow& w = *f.window;
    ModalWatcher watcher;
    f.line("strEmail")->setText(QStringLiteral("me@example.com"));
    // Cancelled: nothing written, the changes still unsaved.
    f.trigger("actionSave");
    QCOMPARE(f.files.suggested, QStringList{QDir::home().filePath(QStringLiteral("Untitled.tindlewick"))});
    QVERIFY(w.isWindowModified() && w.projectPath().isEmpty());
    // Closing, answered Save, and Save As cancelled: the window stays.
    watcher.answer = Answer(QMessageBox::Save);
    QApplication::setQuitOnLastWindowClosed(false);
    w.close();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen[0].text, QStringLiteral("Save the changes to Untitled?"));
    QCOMPARE(f.files.suggested.size(), 2);
    QVERIFY(w.isVisible() && w.isWindowModified());
    watcher.seen.clear();
    w.activateWindow(); // after the question, for the shortcut
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // Save of an untitled pop-up is Save As; the suffix is added.
    f.files.toSave = f.path(QStringLiteral("news"));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    const QString saved = f.path(QStringLiteral("news.tindlewick"));
    QCOMPARE(f.files.suggested.size(), 3);
    QCOMPARE(w.projectPath(), saved);
    QCOMPARE(ReadFile(saved), f.text());
    QVERIFY(!QFile::exists(f.files.toSave));
    QVERIFY(!w.isWindowModified());

    // Save writes the file again without asking where.
    f.line("strSubject")->setText(QStringLiteral("Again"));
    f.trigger("actionSave");
    QCOMPARE(f.files.suggested.size(), 3);
    QVERIFY(ReadFile(saved).contains("\"Again\""));
    QCOMPARE(ReadFile(saved), f.text());
    // Save As starts at the file, and moves the window to the new one.
    f.files.toSave = f.path(QStringLiteral("copy.TINDLEWICK.tindlewick"));
    f.trigger("actionSaveAs");
    QCOMPARE(f.files.suggested.last(), saved);
    QCOMPARE(w.projectPath(), f.files.toSave);
    QCOMPARE(ReadFile(f.files.toSave), ReadFile(saved));
    QVERIFY(watcher.seen.isEmpty());
}

void TestProjectWindow::saveRefusesADelayThatIsNoNumber() {
    Fixture f;
    ModalWatcher watcher;
    f.line("intTime")->setText(QStringLiteral("5s"));
    Click(*f.window, "cmdCode");
    f.files.toSave = f.path(QStringLiteral("bad.tindlewick"));
    f.trigger("actionSaveAs");
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen[1].text, watcher.seen[0].text); // Generate Code's message
    QVERIFY(watcher.seen[1].text.contains(QStringLiteral("\"5s\"")));
    QVERIFY(!QFile::exists(f.files.toSave));
    QVERIFY(f.window->projectPath().isEmpty());
}

void TestProjectWindow::openShowsEveryControl_data() {
    QTest::addColumn<PopupSettings>("settings");
    QTest::newRow("classic, keeping Modern options") << MainSettingsChanged(PopupStyle::Classic);
    QTest::newRow("modern, to a provider") << MainSettingsChanged(PopupStyle::Modern);
    PopupSettings mailed = MainSettingsChanged(PopupStyle::Modern);
    mailed.modern = WithoutProvider(mailed.modern);
    mailed.trigger = PopupTrigger::Exit;
    mailed.frequency = PopupFrequency::OncePerSession;
    mailed.intTime = 0.125;
    QTest::newRow("modern, mailed") << mailed;
}

void TestProjectWindow::openShowsEveryControl() {
    QFETCH(PopupSettings, settings);
    const TypedModernOptions kept{.typed = WithoutProvider(EveryModernOptionChanged()), .toProvider = false};
    QVERIFY(ui::rememberModernOptions(kept));
    Fixture f;
    MainWindow& w = *f.window;
    f.files.toOpen = f.path(QStringLiteral("shown.tindlewick"));
    WriteFile(f.files.toOpen, Bytes(ProjectText(settings)));
    ModalWatcher watcher;
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.files.opens, 1);
    QVERIFY(watcher.seen.isEmpty()); // nothing unsaved to ask about, nothing refused

    QCOMPARE(w.ReadProjectSettings().value(), settings);
    QCOMPARE(f.line("intTime")->text(),
             QString::number(settings.intTime).replace(u'.', QLocale().decimalPoint()));
    QCOMPARE(Find<QPushButton>(w, "cmdModernOptions")->isEnabled(), settings.style == PopupStyle::Modern);
    QCOMPARE(w.windowTitle(), QStringLiteral("shown.tindlewick[*] - Tindlewick"));
    QVERIFY(!w.isWindowModified());
    // The generator gets the Modern options only for the modern style, as before.
    QCOMPARE(w.ReadPopupSettings().value().modern,
             settings.style == PopupStyle::Modern ? settings.modern : ModernOptions{});
    // The user's kept options are not the project's.
    QVERIFY(ui::rememberedModernOptions() == kept);
}

void TestProjectWindow::badProjectChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("said"); // what the message must name
    const std::string good = ProjectText(MainSettingsChanged(PopupStyle::Modern));
    QByteArray unknown = Bytes(good);
    unknown.insert(unknown.indexOf("\nstyle = ") + 1, "colour = \"blue\"\n");
    const int unknownLine = unknown.left(unknown.indexOf("colour = ")).count('\n') + 1;
    QTest::newRow("unknown key") << unknown
                                 << QStringList{QStringLiteral("Line %1 ").arg(unknownLine), "\"colour\""};
    QByteArray badValue = Bytes(good);
    const qsizetype trigger = badValue.indexOf("\ntrigger = ") + 1;
    badValue.replace(trigger, badValue.indexOf('\n', trigger) - trigger, "trigger = sometimes");
    QTest::newRow("bad value") << badValue << QStringList{"\"trigger\"", "sometimes", "entry"};
    QTest::newRow("empty") << QByteArray() << QStringList{"empty"};
    QTest::newRow("not UTF-8") << QByteArray("format = 1\nmessage = \"caf\xe9\"\n")
                               << QStringList{"Line 2 ", "UTF-8"};
    QTest::newRow("newer format") << QByteArray("format = 7\nmade-with = \"9.1.0\"\nsome-key = 1\n")
                                  << QStringList{"Tindlewick 9.1.0", "format 7"};
    QTest::newRow("cut short") << Bytes(good).chopped(1) << QStringList{"cut short"};
    QTest::newRow("no such file") << QByteArray("gone") << QStringList{"could not be opened"};
}

void TestProjectWindow::badProjectChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, said);
    Fixture f;
    MainWindow& w = *f.window;
    f.line("strSubject")->setText(QStringLiteral("Typed before"));
    const QByteArray before = f.text();
    const QString file = f.path(QStringLiteral("broken.tindlewick"));
    if (bytes != "gone")
        WriteFile(file, bytes);
    ModalWatcher watcher;
    watcher.answer = Answer(QMessageBox::Discard);
    f.files.toOpen = file;
    f.trigger("actionOpen");
    QCOMPARE(watcher.seen.size(), 2); // the save question, then why the file is not opened
    const QString message = watcher.seen[1].text;
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
    for (const QString& part : said)
        QVERIFY2(message.contains(part), qPrintable(message));
    QCOMPARE(f.text(), before);
    QVERIFY(w.projectPath().isEmpty() && w.isWindowModified());
    QVERIFY(ui::recentProjects().isEmpty());
}

void TestProjectWindow::unsavedChangesAsked_data() {
    QTest::addColumn<QString>("step"); // what sets the pop-up aside
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("setAside");
    QTest::addColumn<bool>("saved");
    for (const char* step : {"close", "actionNew", "actionOpen"}) {
        QTest::addRow("%s, save", step) << step << int(QMessageBox::Save) << true << true;
        QTest::addRow("%s, discard", step) << step << int(QMessageBox::Discard) << true << false;
        QTest::addRow("%s, cancel", step) << step << int(QMessageBox::Cancel) << false << false;
    }
}

void TestProjectWindow::unsavedChangesAsked() {
    QFETCH(QString, step);
    QFETCH(int, answer);
    QFETCH(bool, setAside);
    QFETCH(bool, saved);
    Fixture f;
    MainWindow& w = *f.window;
    const QString project = f.path(QStringLiteral("kept.tindlewick"));
    f.files.toSave = project;
    f.trigger("actionSaveAs");
    const QByteArray first = ReadFile(project);
    f.line("strButtonText")->setText(QStringLiteral("Changed"));
    const QByteArray changed = f.text();
    const QString other = f.path(QStringLiteral("other.tindlewick"));
    WriteFile(other, Bytes(ProjectText(MainSettingsChanged(PopupStyle::Classic))));
    f.files.toOpen = other;

    ModalWatcher watcher;
    watcher.answer = Answer(QMessageBox::StandardButton(answer));
    QApplication::setQuitOnLastWindowClosed(false);
    if (step == QLatin1String("close"))
        w.close();
    else
        f.trigger(qPrintable(step));
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen[0].text, QStringLiteral("Save the changes to kept.tindlewick?"));
    QCOMPARE(ReadFile(project), saved ? changed : first);
    if (!setAside) {
        QVERIFY(w.isVisible() && w.isWindowModified());
        QCOMPARE(f.text(), changed);
        QCOMPARE(f.files.opens, 0);
    } else if (step == QLatin1String("close")) {
        QVERIFY(!w.isVisible());
    } else {
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.projectPath(), step == QLatin1String("actionOpen") ? other : QString());
    }
}

void TestProjectWindow::newGivesTheOpeningValues() {
    // The kept Modern options as the user typed them: for the address, the provider's fields aside.
    const TypedModernOptions remembered{.typed = EveryModernOptionChanged(), .toProvider = false};
    QVERIFY(ui::rememberModernOptions(remembered));
    Fixture f;
    MainWindow& w = *f.window;
    const QByteArray opening = f.text();
    f.files.toOpen = f.path(QStringLiteral("p.tindlewick"));
    WriteFile(f.files.toOpen, Bytes(ProjectText(MainSettingsChanged(PopupStyle::Modern))));
    f.trigger("actionOpen");
    QVERIFY(!w.isWindowModified());
    f.trigger("actionNew"); // nothing unsaved: not asked
    QCOMPARE(f.text(), opening);
    PopupSettings expected = DefaultPopupSettings();
    expected.modern = remembered.posted();
    QCOMPARE(w.ReadProjectSettings().value(), expected);
    QVERIFY(w.projectPath().isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tindlewick"));
    // The provider's fields typed before are in the options window again.
    ModalWatcher watcher;
    TypedModernOptions shown;
    watcher.answer = [&](QWidget* modal) {
        if (auto* options = qobject_cast<ui::ModernOptionsWindow*>(modal))
            shown = options->options();
        modal->close();
    };
    Click(w, "intModern");
    Click(w, "cmdModernOptions");
    QCOMPARE(shown, remembered);
}

void TestProjectWindow::recentProjects() {
    Fixture f;
    MainWindow& w = *f.window;
    QMenu& menu = *w.recentMenu();
    QCOMPARE(menu.actions().size(), 2); // a separator and Clear Recent, greyed
    QVERIFY(!menu.actions().last()->isEnabled());
    QStringList saved;
    for (int i = 1; i <= 10; ++i) {
        f.files.toSave = f.path(QStringLiteral("p%1 & co").arg(i));
        f.trigger("actionSaveAs");
        saved.prepend(f.files.toSave + QStringLiteral(".tindlewick"));
    }
    QCOMPARE(ui::recentProjects(), saved.mid(0, 8));
    QList<QAction*> items = menu.actions();
    QCOMPARE(items.size(), 8 + 2);
    QCOMPARE(items[0]->text(), QStringLiteral("&1 p10 && co.tindlewick"));
    QCOMPARE(items[7]->text(), QStringLiteral("&8 p3 && co.tindlewick"));
    QCOMPARE(items[7]->toolTip(), QDir::toNativeSeparators(saved[7]));
    QCOMPARE(items[7]->statusTip(), QDir::toNativeSeparators(saved[7]));

    // Opened again, it comes first; the window follows it.
    items[3]->trigger();
    QCOMPARE(w.projectPath(), saved[3]);
    QCOMPARE(ui::recentProjects().first(), saved[3]);
    QCOMPARE(menu.actions()[0]->text(), QStringLiteral("&1 p7 && co.tindlewick"));

    // A file that is gone is said so and leaves the list; the window keeps its project.
    QVERIFY(QFile::remove(saved[5]));
    ModalWatcher watcher;
    menu.actions()[5]->trigger();
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(watcher.seen[0].text.contains(QDir::toNativeSeparators(saved[5])));
    QCOMPARE(ui::recentProjects().size(), 7);
    QVERIFY(!ui::recentProjects().contains(saved[5]));
    QCOMPARE(menu.actions().size(), 7 + 2);
    QCOMPARE(w.projectPath(), saved[3]);

    // Kept for the next run, beside the Modern options, which stay as they are.
    QVERIFY(ui::rememberModernOptions({.typed = EveryModernOptionChanged(), .toProvider = true}));
    {
        Fixture next;
        QCOMPARE(next.window->recentMenu()->actions().size(), 7 + 2);
    }
    QCOMPARE(ui::rememberedModernOptions().typed, EveryModernOptionChanged());
    menu.actions().last()->trigger();
    QVERIFY(ui::recentProjects().isEmpty());
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(ui::rememberedModernOptions().typed, EveryModernOptionChanged());
}

// A name the folder takes, but not with the few characters more of the temporary file that Save writes
// first: the write fails for every user, root too, as a full disk or a read-only folder would.
void TestProjectWindow::failedWriteLeavesTheOldFile() {
    Fixture f;
    MainWindow& w = *f.window;
    const QString suffix = QStringLiteral(".tindlewick");
    const QString path = f.path(QString(250 - suffix.size(), u'p') + suffix);
    const QByteArray old = Bytes(ProjectText(MainSettingsChanged(PopupStyle::Classic)));
    WriteFile(path, old);
    f.files.toOpen = path;
    f.trigger("actionOpen");
    QCOMPARE(w.projectPath(), path);
    f.line("strEmail")->setText(QStringLiteral("other@example.com"));
    ModalWatcher watcher;
    f.trigger("actionSave");
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY2(watcher.seen[0].text.contains(QStringLiteral("could not be saved")),
             qPrintable(watcher.seen[0].text));
    QCOMPARE(ReadFile(path), old);
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).size(), 1); // no temporary file left either
    QVERIFY(w.isWindowModified());

    // Closing asks; a save that fails keeps the window open.
    watcher.answer = Answer(QMessageBox::Save);
    QApplication::setQuitOnLastWindowClosed(false);
    w.close();
    QCOMPARE(watcher.seen.size(), 3);
    QVERIFY(w.isVisible());
    QCOMPARE(ReadFile(path), old);
}

void TestProjectWindow::roundTripToTheCommandLine_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("form"); // a provider's form pasted into Modern options, or none
    QTest::newRow("classic, every option changed") << int(PopupStyle::Classic) << QString();
    QTest::newRow("modern, every option changed") << int(PopupStyle::Modern) << QString();
    QTest::newRow("modern, a provider's form read in")
        << int(PopupStyle::Modern) << QStringLiteral("consent-and-choices.html");
}

// Every setting typed into the windows, saved, and the file built by tindlewick-snippets --project: the
// same snippets as the code window shows, and again after the file is opened in another window.
void TestProjectWindow::roundTripToTheCommandLine() {
    QFETCH(int, style);
    QFETCH(QString, form);
    Fixture f;
    MainWindow& w = *f.window;
    const PopupSettings main = MainSettingsChanged(PopupStyle::Classic);
    Find<QPlainTextEdit>(w, "strMessage")
        ->setPlainText(QString::fromStdString(main.strMessage).replace("\r\n", "\n"));
    for (const LineSetting& setting : kLineSettings)
        f.line(setting.box.data())->setText(QString::fromStdString(main.*setting.field));
    f.line("intTime")->setText(QStringLiteral("2") + QLocale().decimalPoint() + u'5');
    for (const char* option : {"intOnceW", "intEX", "intModern"})
        Click(w, option);
    ModalWatcher watcher;
    QStringList shown; // the code window's three boxes as Generate Code filled them
    const auto showCode = [&shown](QWidget* modal) {
        if (auto* code = qobject_cast<ui::CodeWindow*>(modal))
            shown = {code->headScript(), code->bodyTag(), code->buttonCode()};
        modal->close();
    };
    watcher.answer = [&](QWidget* modal) {
        auto* options = qobject_cast<ui::ModernOptionsWindow*>(modal);
        if (options == nullptr)
            return showCode(modal);
        options->showOptions({.typed = EveryModernOptionChanged(), .toProvider = true});
        if (!form.isEmpty()) {
            Find<QPlainTextEdit>(*options, "strFormCode")
                ->setPlainText(QString::fromUtf8(ReadFile(QStringLiteral(PROVIDER_FORMS_DIR "/") + form)));
            Click(*options, "cmdReadForm");
            auto* fields = Find<QListWidget>(*options, "lstFormFields");
            for (int i = 0; i < fields->count(); ++i)
                if (fields->item(i)->flags() & Qt::ItemIsEnabled)
                    fields->item(i)->setCheckState(Qt::Checked);
        }
        Click(*options, "cmdOK");
    };
    Click(w, "cmdModernOptions");
    if (style == int(PopupStyle::Classic))
        Click(w, "intClassic");
    const PopupSettings typed = w.ReadProjectSettings().value();
    QCOMPARE(typed.modern.formFields.empty(), false);
    f.files.toSave = f.path(QStringLiteral("round trip"));
    f.trigger("actionSaveAs");
    const QString project = f.files.toSave + QStringLiteral(".tindlewick");
    Click(w, "cmdCode");
    QCOMPARE(watcher.seen.size(), 2); // the options and the code window, nothing refused

    const auto printed = [&](const char* part) {
        QStringList args{QStringLiteral("--project"), project, QStringLiteral("--print"),
                         QLatin1String(part)};
        // The box's separate files, which the project asks for, need a folder to be written to.
        if (style == int(PopupStyle::Modern))
            args << QStringLiteral("--files") << f.path(QStringLiteral("site"));
        return Cli(args);
    };
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].toUtf8(), printed("head"));
    QCOMPARE(shown[1].toUtf8(), printed("body"));
    QCOMPARE(shown[2].toUtf8(), printed("button"));

    // Opened in another window: the same settings, the same snippets.
    const QStringList saved = shown;
    Fixture other;
    other.files.toOpen = project;
    other.trigger("actionOpen");
    QCOMPARE(other.window->ReadProjectSettings().value(), typed);
    Click(*other.window, "cmdCode");
    QCOMPARE(shown, saved);
}

// A Weekly build keeps its day count for the pop-up it was made for, not for the next one opened.
void TestProjectWindow::openedProjectBuildsAsANewRunWould() {
    Fixture f;
    ModalWatcher watcher;
    watcher.answer = Answer(QMessageBox::Discard);
    Click(*f.window, "intOnceW");
    Click(*f.window, "cmdPreview");
    QCOMPARE(f.window->state().intDays, std::int16_t(7));
    PopupSettings everyTime = MainSettingsChanged(PopupStyle::Classic);
    everyTime.frequency = PopupFrequency::EveryTime;
    f.files.toOpen = f.path(QStringLiteral("every-time.tindlewick"));
    WriteFile(f.files.toOpen, Bytes(ProjectText(everyTime)));
    f.trigger("actionOpen");
    Click(*f.window, "cmdPreview");
    QCOMPARE(watcher.seen.size(), 1); // the save question only
    everyTime.modern = ModernOptions{};
    QCOMPARE(f.window->state().strScript, Built(everyTime).strScript);
}

QTEST_MAIN(TestProjectWindow)
#include "test_project_window.moc"
