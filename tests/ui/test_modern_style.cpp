// The modern style in the main window: the choice of style, the Modern options it reads, the code
// window and the page it fills, and the settings it refuses.
#include "../modern_options.h"
#include "support.h"

#include "generator/popup.h"
#include "preview/preview_page.h"
#include "ui/code_window.h"
#include "ui/main_window.h"
#include "ui/modern_options_window.h"
#include "ui/remembered_modern_options.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace tindlewick;
using tindlewick::ui::CodeWindow;
using tindlewick::ui::MainWindow;
using tindlewick::ui::TypedModernOptions;

Q_DECLARE_METATYPE(TypedModernOptions)

namespace {

using Fixture = MainWindowFixture;

} // namespace

class TestModernStyle : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void opensInTheClassicStyle();
    void styleControls_data();
    void styleControls();
    void optionsButtonOnlyForModern();
    void untouchedMessageFollowsTheStyle();
    void codeWindowHoldsWhatTheCommandLinePrints_data();
    void codeWindowHoldsWhatTheCommandLinePrints();
    void everyModernOptionFromWindowToSnippets();
    void classicAgainAfterModern();
    void refusedModernSettingsChangeNothing_data();
    void refusedModernSettingsChangeNothing();
    void optionsWindowCreatedWhenFirstOpened();
    void fromAPastedFormToThePreviewPage_data();
    void fromAPastedFormToThePreviewPage();

  private:
    // A file holding kEveryModernOptionForm, for the command line to read the form's fields from.
    QTemporaryDir m_folder;
    QString m_everyOptionForm;
    // Where the command line writes separate files.
    QString filesFolder() const { return m_folder.filePath(QStringLiteral("files")); }
};

void TestModernStyle::initTestCase() {
    // The kept options go to a test folder, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    m_everyOptionForm = m_folder.filePath(QStringLiteral("every-option-form.html"));
    QFile form(m_everyOptionForm);
    QVERIFY(form.open(QIODevice::WriteOnly) && form.write(kEveryModernOptionForm) > 0);
}

void TestModernStyle::init() {
    QFile::remove(ui::rememberedModernOptionsPath());
}

void TestModernStyle::opensInTheClassicStyle() {
    Fixture f;
    QVERIFY(Find<QRadioButton>(*f.window, "intClassic")->isChecked());
    QVERIFY(!Find<QRadioButton>(*f.window, "intModern")->isChecked());
    QVERIFY(!Find<QPushButton>(*f.window, "cmdModernOptions")->isEnabled());
    QVERIFY(f.window->ReadPopupSettings().value().style == PopupStyle::Classic);
    // Nothing of the modern style is made or read for a classic start.
    QVERIFY(!f.window->modernOptionsWindow());
    QVERIFY(!QFile::exists(ui::rememberedModernOptionsPath()));
}

void TestModernStyle::styleControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip"); // as shown
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QRect>("geometry"); // a width of 0: as wide as its caption
    QTest::newRow("intClassic") << "intClassic"
                                << "&Classic"
                                << "A confirm box from the browser, started from the <body> tag"
                                << "Classic style" << QRect(16, 22, 0, 17);
    QTest::newRow("intModern") << "intModern"
                               << "&Modern"
                               << "A box on your page that posts to your e-mail provider"
                               << "Modern style" << QRect(16, 44, 0, 17);
    QTest::newRow("cmdModernOptions") << "cmdModernOptions"
                                      << "Modern &options..."
                                      << "Where subscriptions go, your provider's form, the thank-you text"
                                      << "Modern options" << QRect(416, 32, 113, 25);
}

void TestModernStyle::styleControls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(QString, accessibleName);
    QFETCH(QRect, geometry);
    Fixture f;
    auto* control = Find<QAbstractButton>(*f.window, name);
    QCOMPARE(control->parentWidget()->objectName(), QStringLiteral("Frame14"));
    QCOMPARE(control->text(), caption);
    QCOMPARE(ShownToolTip(*control), tooltip);
    QCOMPARE(AccessibleName(control), accessibleName);
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->height(), geometry.height());
    if (geometry.width() > 0) {
        QCOMPARE(control->width(), geometry.width());
    } else {
        // The whole caption shows, and the option stays clear of "Preview Box".
        QVERIFY(control->width() >= control->sizeHint().width());
        QVERIFY(control->geometry().right() < Find(*f.window, QStringLiteral("cmdPreview"))->x());
    }
    // A screen reader reads the description as plain text, markup characters included.
    const QString description =
        QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
    QCOMPARE(description, tooltip);
}

void TestModernStyle::optionsButtonOnlyForModern() {
    Fixture f;
    MainWindow& w = *f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* options = Find<QPushButton>(w, "cmdModernOptions");
    // An access key clicks its option a moment later, as a mouse click would show.
    QTest::keyClick(&w, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(Find<QRadioButton>(w, "intModern")->isChecked());
    QVERIFY(options->isEnabled());
    QVERIFY(w.ReadPopupSettings().value().style == PopupStyle::Modern);
    // The arrow keys move inside the group, as in the other groups.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(Find<QRadioButton>(w, "intClassic")->isChecked());
    QVERIFY(!options->isEnabled());
    QVERIFY(w.ReadPopupSettings().value().style == PopupStyle::Classic);
    // The other groups keep their choice.
    QVERIFY(Find<QRadioButton>(w, "intPopEntry")->isChecked());
    QVERIFY(Find<QRadioButton>(w, "intAlways")->isChecked());
}

void TestModernStyle::untouchedMessageFollowsTheStyle() {
    Fixture f;
    const auto message = [&] { return f.window->ReadPopupSettings().value().strMessage; };
    QCOMPARE(message(), DefaultMessage(PopupStyle::Classic));
    Click(*f.window, "intModern");
    QCOMPARE(message(), DefaultMessage(PopupStyle::Modern));
    QVERIFY(message() != DefaultMessage(PopupStyle::Classic));
    Click(*f.window, "intClassic");
    QCOMPARE(message(), DefaultMessage(PopupStyle::Classic));
    // A message the user changed is the user's, whatever the style.
    auto* box = Find<QPlainTextEdit>(*f.window, "strMessage");
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(QStringLiteral("See you soon."));
    const std::string edited = message();
    Click(*f.window, "intModern");
    QCOMPARE(message(), edited);
    Click(*f.window, "intClassic");
    QCOMPARE(message(), edited);
}

void TestModernStyle::codeWindowHoldsWhatTheCommandLinePrints_data() {
    QTest::addColumn<TypedModernOptions>("options");
    QTest::addColumn<QStringList>("window"); // option to click, or box=text
    QTest::addColumn<QStringList>("args");

    const TypedModernOptions provider{.typed = EveryModernOptionChanged(), .toProvider = true};
    QTest::newRow("to a provider") << provider
                                   << QStringList{"intOnceW", "intEX", "intTime=2.5", "intDColor=gold"}
                                   << ModernArguments(provider.typed, m_everyOptionForm, filesFolder()) +
                                          QStringList{"--frequency", "weekly", "--trigger", "both",
                                                      "--delay",     "2.5",    "--color",   "gold"};
    // Typed for the provider, then the address chosen: the provider's fields are neither checked nor
    // posted, the rest as typed.
    TypedModernOptions address = provider;
    address.toProvider = false;
    const QStringList mailed =
        BoxArguments(address.typed) +
        QStringList{"--trigger", "exit", "--email", "news@example.org", "--subject", "Hi & <you>"} +
        QStringList{"--files", filesFolder(), "--files-path", "/assets/box"};
    QTest::newRow("to the address, provider's fields kept aside")
        << address << QStringList{"intPopExit", "strEmail=news@example.org", "strSubject=Hi & <you>"}
        << mailed;
    QTest::newRow("defaults") << TypedModernOptions{} << QStringList{} << QStringList{};
}

void TestModernStyle::codeWindowHoldsWhatTheCommandLinePrints() {
    QFETCH(TypedModernOptions, options);
    QFETCH(QStringList, window);
    QFETCH(QStringList, args);
    QVERIFY(ui::rememberModernOptions(options)); // as a run before this one left them
    Fixture f;
    for (const QString& step : window) {
        const qsizetype equals = step.indexOf(u'=');
        if (equals < 0)
            Click(*f.window, step);
        else
            f.line(qPrintable(step.left(equals)))->setText(step.mid(equals + 1));
    }
    Click(*f.window, "intModern");
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    QVERIFY(watcher.seen.isEmpty());

    args.prepend(QStringLiteral("modern"));
    args.prepend(QStringLiteral("--style"));
    CodeWindow& code = f.code();
    QCOMPARE(code.headScript().toUtf8(), Cli(args + QStringList{"--print", "head"}));
    QCOMPARE(code.bodyTag().toUtf8(), Cli(args + QStringList{"--print", "body"}));
    QCOMPARE(code.buttonCode().toUtf8(), Cli(args + QStringList{"--print", "button"}));
    QCOMPARE(ReadFile(f.pagePath()), Cli(args + QStringList{"--print", "page"}));
    // Separate files: the policy below the snippets, as --print policy prints it.
    const bool files = args.contains(QStringLiteral("--files"));
    QCOMPARE(Find(code, "FramePolicy")->isVisibleTo(&code), files);
    if (files)
        QCOMPARE(code.policy().toUtf8() + '\n', Cli(args + QStringList{"--print", "policy"}));
    // The boxes show what the window holds, and the third one's frame says where it goes.
    QCOMPARE(Find<QPlainTextEdit>(code, "strLink")->toPlainText(),
             QString(code.bodyTag()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(Find<QGroupBox>(code, "Frame1")->title(),
             QStringLiteral("Paste this code just before the </BODY> tag:"));
    QCOMPARE(AccessibleName(Find(code, "strLink")),
             QStringLiteral("Paste this code just before the </BODY> tag:"));
    QCOMPARE(ShownToolTip(*Find(code, "strLink")),
             QStringLiteral("Code to be pasted just before the </BODY> tag"));
    QCOMPARE(ShownToolTip(*Find(code, "Command5")),
             QStringLiteral("Copy code for just before the </BODY> tag"));
}

// Every modern option, away from its opening value, typed into the Modern options window, kept in the
// file, read back by the next run and written into its snippets as the command line writes them: a new
// option fails here until the window, the kept options and the command line all carry it.
void TestModernStyle::everyModernOptionFromWindowToSnippets() {
    const TypedModernOptions typed{.typed = EveryModernOptionChanged(), .toProvider = true};
    QCOMPARE(ModernOptionsLeftAsOpened(typed.typed), 0);
    {
        Fixture first;
        Click(*first.window, "intModern");
        ModalWatcher watcher;
        QString notHeld = QStringLiteral("the Modern options window");
        // Checked once the window is closed: a check that returned early would leave it open, and asked
        // again.
        watcher.answer = [&](QWidget* modal) {
            auto* window = qobject_cast<ui::ModernOptionsWindow*>(modal);
            if (window == nullptr) {
                modal->close();
                return;
            }
            window->showOptions(typed);
            const TypedModernOptions held = window->options(); // the controls hold every option
            notHeld = held.toProvider != typed.toProvider ? QStringLiteral("toProvider")
                                                          : DifferingOption(held.typed, typed.typed);
            Click(*window, "cmdOK");
        };
        Click(*first.window, "cmdModernOptions");
        QVERIFY2(notHeld.isEmpty(), qPrintable("the window's controls do not hold --" + notHeld));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(first.window->ReadPopupSettings().value().modern, typed.typed);
    }
    const TypedModernOptions kept = ui::rememberedModernOptions(); // the file holds every option
    QVERIFY2(kept == typed,
             qPrintable("the ini file does not keep --" + DifferingOption(kept.typed, typed.typed)));

    Fixture next;
    Click(*next.window, "intModern");
    QCOMPARE(next.window->ReadPopupSettings().value().modern, typed.typed);
    ModalWatcher watcher;
    Click(*next.window, "cmdPreview");
    QVERIFY(watcher.seen.isEmpty());
    const QStringList args =
        QStringList{"--style", "modern"} + ModernArguments(typed.typed, m_everyOptionForm, filesFolder());
    QCOMPARE(next.code().headScript().toUtf8(), Cli(args + QStringList{"--print", "head"}));
    QCOMPARE(next.code().bodyTag().toUtf8(), Cli(args + QStringList{"--print", "body"}));
    QCOMPARE(next.code().buttonCode().toUtf8(), Cli(args + QStringList{"--print", "button"}));
    QCOMPARE(ReadFile(next.pagePath()), Cli(args + QStringList{"--print", "page"}));
    // The script and style sheet, saved from the code window for the site, are those the snippets load.
    QTemporaryDir saved;
    watcher.answer = [&](QWidget* modal) {
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooser->selectFile(saved.path());
            static_cast<QDialog*>(chooser)->accept();
        } else {
            QVERIFY(
                qobject_cast<QMessageBox*>(modal)->text().contains(QStringLiteral("folder /assets/box of")));
            modal->close();
        }
    };
    Click(next.code(), "cmdSaveFiles");
    QCOMPARE(watcher.seen.size(), 2);
    QByteArray files;
    for (const QString& name : QDir(saved.path()).entryList(QDir::Files)) {
        QVERIFY(next.code().bodyTag().contains(QStringLiteral("\"/assets/box/%1\"").arg(name)) ||
                next.code().headScript().contains(QStringLiteral("\"/assets/box/%1\"").arg(name)));
        const QByteArray bytes = ReadFile(QDir(saved.path()).filePath(name));
        QCOMPARE(bytes, ReadFile(QDir(filesFolder()).filePath(name)));
        files += bytes;
    }
    QCOMPARE(QDir(saved.path()).entryList(QDir::Files).size(), 2);
    // Each option shows in what was written, so none of them was dropped on the way.
    for (const char* written :
         {R"(<form method="get" action="https://list.example.com/s?u=1&amp;id=2" target="tindlewick-frame" )"
          R"(enctype="multipart/form-data">)",
          R"(name="EMAIL")", "<input type=\"hidden\" name=\"b_trap\" value=\"\">\r\n<label",
          R"(type="text" name="COMPANY">)", R"(<a href="https://example.com/privacy?a=1&amp;b=2")",
          R"(<input type="hidden" name="topic" value="Weekly">)"})
        QVERIFY2(next.code().bodyTag().toUtf8().contains(written), written);
    for (const char* written :
         {"layout: \"corner\",", "thanks: \"Merci", "  color: ivory;\r\n  background: #1B2A41;\r\n"})
        QVERIFY2(files.contains(written), written);
}

void TestModernStyle::classicAgainAfterModern() {
    Fixture f;
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    const QByteArray classicPage = ReadFile(f.pagePath());
    const QString classicTitle = Find<QGroupBox>(f.code(), "Frame1")->title();
    const QString classicTip = f.code().findChild<QWidget*>(QStringLiteral("strLink"))->toolTip();
    QCOMPARE(classicTitle, QStringLiteral("Paste this code as the <BODY> tag:"));

    Click(*f.window, "intModern");
    Click(*f.window, "cmdPreview");
    QVERIFY(ReadFile(f.pagePath()) != classicPage);
    Click(*f.window, "intClassic");
    Click(*f.window, "cmdPreview");
    QVERIFY(watcher.seen.isEmpty());
    QCOMPARE(ReadFile(f.pagePath()), classicPage);
    QCOMPARE(f.code().bodyTag(), QStringLiteral("<body onload=\"javascript:JS_Confirm();\">"));
    QCOMPARE(f.code().buttonCode(),
             QStringLiteral("<script language='JavaScript'>\r\nShowButton();\r\n</script>"));
    QCOMPARE(Find<QGroupBox>(f.code(), "Frame1")->title(), classicTitle);
    QCOMPARE(Find(f.code(), "strLink")->toolTip(), classicTip);
    QCOMPARE(AccessibleName(Find(f.code(), "strLink")), classicTitle);
}

void TestModernStyle::refusedModernSettingsChangeNothing_data() {
    QTest::addColumn<QString>("box"); // a main window box, or empty for the kept options
    QTest::addColumn<QString>("typed");
    QTest::newRow("colour") << "intDColor"
                            << "red;";
    QTest::newRow("mouse-over colour") << "intMColor"
                                       << "#12";
    // Options kept by hand in the file, which the options window would not have let through.
    QTest::newRow("javascript: form address") << QString() << "javascript:alert(1)";
}

void TestModernStyle::refusedModernSettingsChangeNothing() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    // Kept by a run before this one: the window reads them as it opens.
    if (box.isEmpty()) {
        TypedModernOptions kept;
        kept.toProvider = true;
        kept.typed.action = typed.toStdString();
        QVERIFY(ui::rememberModernOptions(kept));
    }
    Fixture f;
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    const GeneratorState before = f.window->state();
    const QByteArray pageBefore = ReadFile(f.pagePath());
    QPointer<CodeWindow> code = f.window->codeWindow();
    const QString linkBefore = code->bodyTag();

    if (!box.isEmpty())
        f.line(qPrintable(box))->setText(typed);
    Click(*f.window, "intModern");
    for (const char* button : {"cmdPreview", "cmdCode"}) {
        Click(*f.window, button);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().className, QStringLiteral("QMessageBox"));
        QVERIFY2(watcher.seen.first().text.contains(u'"' + typed + u'"'),
                 qPrintable(watcher.seen.first().text));
        watcher.seen.clear();
        QCOMPARE(f.window->state().strScript, before.strScript);
        QCOMPARE(f.window->state().strBodyTag, before.strBodyTag);
        QCOMPARE(f.window->state().strButtonCode, before.strButtonCode);
        QVERIFY(f.window->state().style == PopupStyle::Classic);
        QCOMPARE(ReadFile(f.pagePath()), pageBefore);
        QCOMPARE(code->bodyTag(), linkBefore);
        QVERIFY(!code->isVisible());
        QCOMPARE(f.opener.requests.size(), 1);
    }
    // The classic style writes everything as typed, so the same settings pass there.
    Click(*f.window, "intClassic");
    Click(*f.window, "cmdPreview");
    QVERIFY(watcher.seen.isEmpty());
    QCOMPARE(f.opener.requests.size(), 2);
}

void TestModernStyle::optionsWindowCreatedWhenFirstOpened() {
    Fixture f;
    Click(*f.window, "intModern");
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview"); // reads the kept options without the window
    QVERIFY(!f.window->modernOptionsWindow());

    QWidget* shown = nullptr;
    bool modal = false;
    watcher.answer = [&](QWidget* dialog) {
        shown = dialog;
        modal = dialog->isModal();
        static_cast<QDialog*>(dialog)->reject();
    };
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().objectName, QStringLiteral("frmModernOptions"));
    QVERIFY(modal);
    QCOMPARE(shown, f.window->modernOptionsWindow());
    QCOMPARE(shown->parentWidget(), f.window.get());
    // Opened again: the same window.
    Click(*f.window, "cmdModernOptions");
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(shown, f.window->modernOptionsWindow());
}

void TestModernStyle::fromAPastedFormToThePreviewPage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("ticked"); // the rows of the fields to ask ticked in the list
    QTest::newRow("a trap out of sight") << "offscreen-trap.html" << QStringList{};
    QTest::newRow("a required field, an optional one ticked")
        << "required-merge-fields.html" << QStringList{"Last Name (LNAME)"};
}

// The walk a user takes: Modern, Modern options, the provider's form pasted and read, the fields to ask
// ticked, OK, Preview Box. No address is typed, and the page is the one the command line makes from the
// same form and the same fields asked.
void TestModernStyle::fromAPastedFormToThePreviewPage() {
    QFETCH(QString, file);
    QFETCH(QStringList, ticked);
    const QString form = QStringLiteral(PROVIDER_FORMS_DIR "/") + file;
    QStringList ask;
    Fixture f;
    Click(*f.window, "intModern");
    ModalWatcher watcher;
    watcher.answer = [&](QWidget* dialog) {
        if (dialog->objectName() != QStringLiteral("frmModernOptions"))
            return static_cast<QDialog*>(dialog)->reject();
        Find<QPlainTextEdit>(*dialog, "strFormCode")->setPlainText(QString::fromUtf8(ReadFile(form)));
        Click(*dialog, "cmdReadForm");
        for (const QString& row : ticked) {
            const QList<QListWidgetItem*> found =
                Find<QListWidget>(*dialog, "lstFormFields")->findItems(row, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            found.front()->setCheckState(Qt::Checked);
            ask << "--ask" << row.section(u'(', 1).chopped(1);
        }
        Click(*dialog, "cmdOK");
    };
    Click(*f.window, "cmdModernOptions");
    QCOMPARE(watcher.seen.size(), 1);
    Click(*f.window, "cmdPreview");
    QCOMPARE(watcher.seen.size(), 1); // no message: the settings were accepted

    const QByteArray page = ReadFile(f.pagePath());
    QCOMPARE(page, Cli(QStringList{"--style", "modern", "--provider-form", form, "--print", "page"} + ask));
    QVERIFY(page.contains("<input type=\"hidden\" name=\"b_"));
    QVERIFY(page.contains(" target=\"_blank\">")); // as the form itself opens its answer
    QCOMPARE(f.opener.requests.size(), 1);
}

QTEST_MAIN(TestModernStyle)
#include "test_modern_style.moc"
