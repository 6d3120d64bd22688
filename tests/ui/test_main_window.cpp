/*
 * Tests the main window of the pop-up generator by driving its named child widgets. The tests
 * click buttons, type into boxes and send mouse events, then read the results back through
 * ReadPopupSettings, state(), the code window, the preview page file and the opener's recorded
 * requests. Each test builds its own Fixture or MainWindow, so no widget state carries over
 * between tests. A ModalWatcher records every modal dialog that opens, and its `answer` callback
 * runs while that dialog is open, so a Click that opens a dialog returns only after the callback
 * has answered or closed it.
 */
#include "../served.h"
#include "support.h"

#include "generator/popup.h"
#include "preview/preview_page.h"
#include "ui/code_window.h"
#include "ui/main_window.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tindlewick;
using tindlewick::ui::CodeWindow;
using tindlewick::ui::MainWindow;

namespace {

// Returns the text of the named QPlainTextEdit inside the code window; Find is given the code
// window itself, so only that window's children are searched.
QString Box(const CodeWindow& code, const char* name) {
    return Find<QPlainTextEdit>(code, QString::fromLatin1(name))->toPlainText();
}

// The generator's snippets carry CR+LF line ends, while the code window's boxes hold plain LF, so
// this normalises a snippet before comparing; for example "a\r\nb" becomes "a\nb".
QString Lf(std::string text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), "\n");
}

// The preview page's encoding, written out here rather than taken from the program: ISO-8859-1, and
// a \uXXXX escape (capital digits) for every UTF-16 unit it cannot hold as it is: U+0080 to U+009F
// and everything above U+00FF.
QByteArray AsPageBytes(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
            bytes += static_cast<char>(unit);
        else
            bytes += "\\u" + QByteArray::number(unit, 16).toUpper().rightJustified(4, '0');
    }
    return bytes;
}

// Adds one helper to the shared main-window fixture, which supplies `window`, `line()`, `opener`
// and `pagePath()`, so the data-driven text tests can put the same text in every box at once.
struct Fixture : MainWindowFixture {
    // The message box gets `message`, every one-line box `other`.
    void fillEveryBox(const QString& message, const QString& other) {
        Find<QPlainTextEdit>(*window, QStringLiteral("strMessage"))->setPlainText(message);
        // The two colour boxes get the same free text as the e-mail, subject and button boxes; the
        // tests expect them to read back unchanged, with no colour parsing in between.
        for (const char* box : {"strEmail", "strSubject", "strButtonText", "intDColor", "intMColor"})
            line(box)->setText(other);
    }
};

// Texts no box expects: a megabyte, control characters, characters ISO-8859-1 cannot hold.
void AddUnusualTextRows() {
    // Shared by two data-driven tests so that reading the boxes back and writing the page file are
    // checked against the same inputs.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("other");

    // The line is 52 characters and the loop stops at the first length of at least 1048576, so it
    // runs 20165 times and gives 1048580 characters; the line also carries quotes, an apostrophe,
    // "</script>" and '&', which could end or break a generated script.
    QString megabyte;
    while (megabyte.size() < 1024 * 1024)
        megabyte += QStringLiteral("Lorem ipsum \"dolor\" sit amet, it's </script> & more\n");
    // Takes every code point from 1 to 0x1F except LF and CR, 29 characters; 0x7F is added in the
    // row below, making 30. LF and CR are left out because the message box turns them into line
    // ends.
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        if (c != u'\n' && c != u'\r')
            controls += QChar(c);
    QTest::newRow("a megabyte message") << megabyte << QStringLiteral("plain");
    QTest::newRow("control characters") << controls + QChar(0x7F) << QStringLiteral("a\tb\x01c");
    QTest::newRow("outside Latin-1 everywhere")
        << QStringLiteral("Grüße € ✓ 😀 \u2028 \u0085 \u00A0!\nnext") << QStringLiteral("Ωμέγα €5 ✓ 😀");
}

// Builds a mouse event at `local`, with its global position taken from the widget's current place
// on screen; `button` is the button that changed and `held` the buttons down after the event, as
// Qt expects.
QMouseEvent Mouse(QEvent::Type type, QWidget& w, QPoint local, Qt::MouseButton button,
                  Qt::MouseButtons held) {
    return QMouseEvent(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, held, Qt::NoModifier);
}

// Delivers the event synchronously to this widget only, with no hit-testing, so a test decides
// exactly which widget sees each press, move and release.
void Send(QWidget& receiver, QMouseEvent event) {
    QApplication::sendEvent(&receiver, &event);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void opensWithDefaults();
    void captionsAndTooltips_data();
    void captionsAndTooltips();
    void optionGroupsAreSeparate();
    void tabOrder_data();
    void tabOrder();
    void keyboardReachesEveryControlByName_data();
    void keyboardReachesEveryControlByName();
    void spinnerStepsWithinRange_data();
    void spinnerStepsWithinRange();
    void delayUsesLocaleDecimalSeparator();
    void previewFillsHiddenCodeWindowAndGenerateRefillsIt();
    void weeklyDayCountStays();
    void unusualTextReadsBackAsTyped_data();
    void unusualTextReadsBackAsTyped();
    void pageFileHoldsTheSnippetsShownInTheCodeWindow_data();
    void pageFileHoldsTheSnippetsShownInTheCodeWindow();
    void badDelayChangesNothing_data();
    void badDelayChangesNothing();
    void previewLandsInExecutableFolderFromAnyWorkingFolder();
    void previewFallsBackToDataFolderAndSaysSoOnce();
    void previewUnwritableEverywhereIsReported();
    void previewWithoutBrowserNamesThePage();
    void colourChooserKeepsItsColour();
    void instructionsOpenModally();
    void dragMovesByTwipArithmetic();
    void dragStartsOnlyOnBackgroundWithLeftButton_data();
    void dragStartsOnlyOnBackgroundWithLeftButton();
    void closingEndsProgram();
};

// The window opens at a fixed size with no minimise or maximise buttons. It has no code window
// until a build runs, and the button code is the only snippet already filled in.
void TestMainWindow::opensWithDefaults() {
    Fixture f;
    MainWindow& w = *f.window;
    QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Tindlewick"));
    QCOMPARE(w.size(), QSize(577, 573)); // the frames' 551 pixels and the menu bar's 22
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));

    // Reads the settings from the widgets as a Result; with the opening texts it must succeed, so
    // value() can be used unchecked below.
    const Result<PopupSettings> read = w.ReadPopupSettings();
    QVERIFY(read.ok());
    // Read back with CR+LF line ends, trailing blanks and the last line end kept.
    QCOMPARE(read.value().strMessage, std::string("Subscribe Today and :\r\n"
                                                  "\r\n"
                                                  " * Get \"FREE\" Product Updates   \r\n"
                                                  " * Weekly News Letter!    \r\n"
                                                  "\r\n"
                                                  "Click OK to 'subscribe' now!\r\n"));
    QCOMPARE(read.value().strEmail, std::string("yourname@example.com"));
    QCOMPARE(read.value().strSubject, std::string("Subscribe Me"));
    QCOMPARE(read.value().strButtonText, std::string("Subscribe Me Now!"));
    QCOMPARE(read.value().intDColor, std::string("#CCCCCC"));
    QCOMPARE(read.value().intMColor, std::string("#FF0000"));
    QVERIFY(read.value().trigger == PopupTrigger::Entry);
    QVERIFY(read.value().frequency == PopupFrequency::EveryTime);
    QCOMPARE(read.value().intTime, 0.0);
    QCOMPARE(f.line("intTime")->text(), QStringLiteral("0"));
    QVERIFY(Find<QRadioButton>(w, "intAlways")->isChecked());
    QVERIFY(Find<QRadioButton>(w, "intPopEntry")->isChecked());

    // The button snippet exists from the start, while the head script and the body tag stay empty
    // until Preview or Generate Code builds them; the weekly day count also starts at 0.
    QCOMPARE(QString::fromStdString(w.state().strButtonCode),
             QStringLiteral("<script language='JavaScript'>\r\nShowButton();\r\n</script>"));
    QVERIFY(w.state().strScript.empty());
    QVERIFY(w.state().strBodyTag.empty());
    QCOMPARE(w.state().intDays, std::int16_t(0));
    QVERIFY(!w.codeWindow());
}

// A width or height of 0 in a row means "sized to its caption" and is not checked; only the
// position is compared then.
void TestMainWindow::captionsAndTooltips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Frame9") << "Frame9"
                            << "Subscribe Box Frequency"
                            << "" << QRect(16, 326, 545, 57);
    QTest::newRow("Frame11") << "Frame11"
                             << "Subscribe  Box Trigger"
                             << "" << QRect(16, 390, 545, 57);
    QTest::newRow("Label5") << "Label5"
                            << "Dafault Color:"
                            << "" << QRect(16, 64, 0, 0);
    QTest::newRow("intOnceW") << "intOnceW"
                              << "Weekly"
                              << "Open pop-up ever week" << QRect(136, 24, 0, 17);
    // The doubled ampersand is Qt's escape for a literal '&' in a button caption, so no letter of
    // it becomes an access key.
    QTest::newRow("intEX") << "intEX"
                           << "Both Entry && Exit"
                           << "Open pop-up automatically when user enters and exits the site"
                           << QRect(352, 24, 0, 17);
    QTest::newRow("intTime") << "intTime"
                             << "0"
                             << "Custome pop-up Frequency value" << QRect(463, 24, 36, 19);
    // The spinner has neither a "text" property nor a title, so its caption reads back empty.
    QTest::newRow("UpDown5") << "UpDown5"
                             << ""
                             << "" << QRect(499, 24, 16, 19);
    QTest::newRow("cmdCode") << "cmdCode"
                             << "Generate Code"
                             << "Generate code for selected language" << QRect(288, 32, 113, 25);
    QTest::newRow("Command2") << "Command2"
                              << "&Instructions"
                              << "About Gossamel" << QRect(240, 544, 105, 25);
}

void TestMainWindow::captionsAndTooltips() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(QRect, geometry);
    Fixture f;
    QWidget* w = Find(*f.window, name);
    QString text;
    // Group boxes keep their caption in title(); other widgets are read through a "text" property
    // if they have one, and otherwise the caption stays empty.
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        text = frame->title();
    else if (w->metaObject()->indexOfProperty("text") >= 0)
        text = w->property("text").toString();
    QCOMPARE(text, caption);
    QCOMPARE(w->toolTip(), tooltip);
    QCOMPARE(w->pos(), geometry.topLeft());
    // Labels and options size to their captions; the others have the exact size.
    if (geometry.width() > 0)
        QCOMPARE(w->size().width(), geometry.width());
    if (geometry.height() > 0)
        QCOMPARE(w->size().height(), geometry.height());
}

// Frequency and trigger are separate groups of option buttons: choosing in one leaves the choice
// in the other alone, and ReadPopupSettings maps each checked option to its enum.
void TestMainWindow::optionGroupsAreSeparate() {
    Fixture f;
    MainWindow& w = *f.window;
    Click(w, "intOnceW");
    QVERIFY(!Find<QRadioButton>(w, "intAlways")->isChecked());
    QVERIFY(!Find<QRadioButton>(w, "intOnceS")->isChecked());
    QVERIFY(Find<QRadioButton>(w, "intPopEntry")->isChecked());
    Click(w, "intPopExit");
    QVERIFY(Find<QRadioButton>(w, "intOnceW")->isChecked());
    QVERIFY(!Find<QRadioButton>(w, "intPopEntry")->isChecked());
    QVERIFY(!Find<QRadioButton>(w, "intEX")->isChecked());
    const auto read = w.ReadPopupSettings();
    QVERIFY(read.value().frequency == PopupFrequency::Weekly);
    QVERIFY(read.value().trigger == PopupTrigger::Exit);
    Click(w, "intEX");
    Click(w, "intOnceS");
    QVERIFY(w.ReadPopupSettings().value().trigger == PopupTrigger::EntryAndExit);
    QVERIFY(w.ReadPopupSettings().value().frequency == PopupFrequency::OncePerSession);
}

void TestMainWindow::tabOrder_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("order");
    // Every order starts and ends at Command2, so the walk below goes right round the window and
    // also checks that Tab wraps back to the first stop.
    const QStringList tail{"strMessage", "strEmail",  "strSubject", "strButtonText", "intDColor",
                           "Command4",   "intMColor", "Command5",   "Command2"};
    const QStringList classic{"intClassic", "cmdPreview", "cmdCode"};
    // Only the checked option of each group is a stop, so choosing Weekly and Exit replaces
    // intAlways and intPopEntry in the cycle.
    QTest::newRow("as opened") << QString()
                               << QStringList{"Command2", "intAlways", "UpDown5", "intTime", "intPopEntry"} +
                                      classic + tail;
    QTest::newRow("Weekly and exit chosen")
        << "intOnceW,intPopExit"
        << QStringList{"Command2", "intOnceW", "UpDown5", "intTime", "intPopExit"} + classic + tail;
    // The options button is a stop only while it can be used.
    QTest::newRow("Modern chosen") << "intModern"
                                   << QStringList{"Command2",   "intAlways",   "UpDown5",
                                                  "intTime",    "intPopEntry", "intModern",
                                                  "cmdPreview", "cmdCode",     "cmdModernOptions"} +
                                          tail;
    QTest::newRow("Modern, then Classic again")
        << "intModern,intClassic"
        << QStringList{"Command2", "intAlways", "UpDown5", "intTime", "intPopEntry"} + classic + tail;
}

void TestMainWindow::tabOrder() {
    QFETCH(QString, select);
    QFETCH(QStringList, order);
    Fixture f;
    // Options are checked directly with setChecked, not clicked, so this test covers the tab order
    // alone without going through click handling.
    for (const QString& name : select.split(u',', Qt::SkipEmptyParts))
        Find<QRadioButton>(*f.window, name)->setChecked(true);
    // Keyboard focus only moves in the active window; without this wait focusWidget() could be
    // null and the key clicks would go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    Find(*f.window, QStringLiteral("Command2"))->setFocus();
    QStringList seen{QApplication::focusWidget()->objectName()};
    // Starting from Command2, there are order.size() - 1 Tab presses, and each focused widget is
    // recorded by its object name.
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(seen, order);
}

void TestMainWindow::keyboardReachesEveryControlByName_data() {
    QTest::addColumn<bool>("modern");
    QTest::newRow("classic, as opened") << false;
    QTest::newRow("modern") << true;
}

void TestMainWindow::keyboardReachesEveryControlByName() {
    QFETCH(bool, modern);
    Fixture f;
    MainWindow& w = *f.window;
    if (modern)
        Click(w, "intModern");
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Find(w, QStringLiteral("Command2"))->setFocus();
    // Pairs of stop name and accessible name, 17 entries with Command2 at both ends, so the 16 Tab
    // presses in WalkTabOrder come back to the start.
    QList<std::pair<QString, QString>> expected{
        {"Command2", "Instructions"},
        {"intAlways", "Every time"},
        {"UpDown5", "Step the time delay"},
        {"intTime", "Time Delay (in secs.)"},
        {"intPopEntry", "Automatically on entry"},
        {"intClassic", "Classic style"},
        {"cmdPreview", "Preview Box"},
        {"cmdCode", "Generate Code"},
        {"strMessage", "Enter the message to display in your Pop-Up Dialog Box:"},
        {"strEmail", "Enter the location where you want your visitors' email addresses sent:"},
        {"strSubject", "Optional: Enter the subject of the email that is sent to the address above:"},
        {"strButtonText", "Button Text:"},
        {"intDColor", "Dafault Color:"},
        {"Command4", "Choose default colour"},
        {"intMColor", "Color on mouse over:"},
        {"Command5", "Choose colour on mouse over"},
        {"Command2", "Instructions"},
    };
    // In the modern style intModern replaces intClassic at index 5 as the checked style option,
    // and the options button is inserted at index 8, right after cmdCode at index 7, just as in
    // the tabOrder rows.
    if (modern) {
        expected[5] = {"intModern", "Modern style"};
        expected.insert(8, {"cmdModernOptions", "Modern options"});
    }
    QCOMPARE(WalkTabOrder(expected.size() - 1), expected);

    // Every control that can take the focus is one of those stops or an option of a group, reached
    // with the arrow keys; labels never take it and none has an access key.
    QSet<QString> stops;
    for (const auto& stop : expected)
        stops.insert(stop.first);
    for (QWidget* child : w.findChildren<QWidget*>()) {
        // Only widgets inside this window that it would show are checked; widgets with a window of
        // their own and hidden ones are passed over.
        if (child->window() != &w || !child->isVisibleTo(&w))
            continue; // the colour chooser, a window of its own
        if (qobject_cast<QLabel*>(child)) {
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
            QVERIFY(!static_cast<QLabel*>(child)->text().contains(u'&'));
        } else if (!child->isEnabled()) {
            // Tab passes it by until the modern style is chosen.
            QCOMPARE(child->objectName(), QStringLiteral("cmdModernOptions"));
        } else if (child->focusPolicy() & Qt::TabFocus) {
            QVERIFY2(stops.contains(child->objectName()), qPrintable(child->objectName()));
        } else if (child->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(qobject_cast<QRadioButton*>(child), qPrintable(child->objectName()));
        }
        // The spinner's arrows and the options off the tab order are named too.
        if (qobject_cast<QAbstractButton*>(child))
            QVERIFY2(!AccessibleName(child).isEmpty(), qPrintable(child->objectName()));
    }
    // The spinner's two arrow buttons must have the accessible names "Increase" and "Decrease", in
    // that order.
    const QList<QToolButton*> arrows = Find(w, QStringLiteral("UpDown5"))->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    QCOMPARE(AccessibleName(arrows[0]) + u'/' + AccessibleName(arrows[1]),
             QStringLiteral("Increase/Decrease"));

    // Arrow keys move the selection inside a group, so keyboard alone reaches every option.
    Find(w, QStringLiteral("intAlways"))->setFocus();
    // With intAlways checked, Right moves the check to another option of the frequency group, so
    // intAlways is no longer checked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QVERIFY(!Find<QRadioButton>(w, QStringLiteral("intAlways"))->isChecked());
}

void TestMainWindow::spinnerStepsWithinRange_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("presses"); // u = up arrow, d = down arrow, U/D = arrow keys
    QTest::addColumn<QString>("expected");
    QTest::newRow("one up from opening") << ""
                                         << "u"
                                         << "1";
    QTest::newRow("up and down") << ""
                                 << "uuud"
                                 << "2";
    // The range is 0 to 1000: "dd" from 0 stays at 0, and "uuu" from 999 stops at 1000.
    QTest::newRow("stops at 0") << ""
                                << "dd"
                                << "0";
    QTest::newRow("stops at 1000") << "999"
                                   << "uuu"
                                   << "1000";
    QTest::newRow("from typed number") << "41"
                                       << "u"
                                       << "42";
    // 5000 lies outside the range, yet a single down step gives 999, one below the top, and not
    // 4999.
    QTest::newRow("typed above range") << "5000"
                                       << "d"
                                       << "999";
    // Text that is not a number is not stepped; stepping starts again from the last value, 0 at
    // opening, so one up gives 1.
    QTest::newRow("typed text steps from last value") << "abc"
                                                      << "u"
                                                      << "1";
    QTest::newRow("arrow keys") << ""
                                << "UUD"
                                << "1";
}

void TestMainWindow::spinnerStepsWithinRange() {
    QFETCH(QString, start);
    QFETCH(QString, presses);
    QFETCH(QString, expected);
    Fixture f;
    QWidget* spinner = Find(*f.window, QStringLiteral("UpDown5"));
    if (!start.isEmpty())
        f.line("intTime")->setText(start);
    for (QChar c : presses) {
        if (c == u'u' || c == u'd')
            QTest::mouseClick(Find<QAbstractButton>(*spinner, c == u'u' ? "up" : "down"), Qt::LeftButton);
        else
            QTest::keyClick(spinner, c == u'U' ? Qt::Key_Up : Qt::Key_Down);
    }
    QCOMPARE(f.line("intTime")->text(), expected);
}

void TestMainWindow::delayUsesLocaleDecimalSeparator() {
    // The default locale is changed for the whole process; the window built after it reads "2,5"
    // with a German comma, and the blanks around it are ignored.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Fixture f;
    f.line("intTime")->setText(QStringLiteral(" 2,5 "));
    const auto read = f.window->ReadPopupSettings();
    // The locale is set back before the checks, because a failing check returns from the test at
    // once and would leave German in force for later tests.
    QLocale::setDefault(QLocale::c());
    QVERIFY(read.ok());
    QCOMPARE(read.value().intTime, 2.5);
}

void TestMainWindow::previewFillsHiddenCodeWindowAndGenerateRefillsIt() {
    Fixture f;
    ModalWatcher watcher;
    // Preview builds the snippets and fills the code window but keeps it hidden, and it opens no
    // modal dialog of its own.
    Click(*f.window, "cmdPreview");
    QPointer<CodeWindow> code = f.window->codeWindow();
    QVERIFY(code);
    QVERIFY(!code->isVisible());
    QCOMPARE(Box(*code, "strGo"), Lf(f.window->state().strButtonCode));
    QCOMPARE(Box(*code, "strResult"), Lf(f.window->state().strScript));
    QCOMPARE(Box(*code, "strLink"), QStringLiteral("<body onload=\"javascript:JS_Confirm();\">"));
    QVERIFY(watcher.seen.isEmpty());

    // Choosing Exit with a five-second delay changes the link to the unload handler and brings the
    // timer function into the script.
    Click(*f.window, "intPopExit");
    f.line("intTime")->setText(QStringLiteral("5"));
    QString shownLink;
    QString shownScript;
    bool sameWindow = false;
    // Runs while Generate Code has the code window open modally; it captures what is shown, then
    // presses Command1 to close the window.
    watcher.answer = [&](QWidget* modal) {
        sameWindow = modal == code;
        shownLink = Box(*code, "strLink");
        shownScript = code->headScript();
        QTest::mouseClick(Find<QPushButton>(*modal, "Command1"), Qt::LeftButton);
    };
    // Generate Code reuses the object that Preview created, which the QPointer above still guards,
    // and shows it modally.
    Click(*f.window, "cmdCode");
    QVERIFY(sameWindow);
    QCOMPARE(shownLink, QStringLiteral("<body onunload=\"javascript:winTimer();\">"));
    QCOMPARE(shownScript, QString::fromStdString(f.window->state().strScript));
    QVERIFY(shownScript.contains(QStringLiteral("winTimer")));
    // Closed: texts and copy buttons discarded (the object itself is kept for the next preparation).
    QVERIFY(!code->isVisible());
    for (const char* box : {"strResult", "strGo", "strLink"})
        QVERIFY2(Box(*code, box).isEmpty(), box);
    QVERIFY(code->headScript().isEmpty() && code->buttonCode().isEmpty() && code->bodyTag().isEmpty());
    for (const char* button : {"Command4", "Command2", "Command5"})
        QVERIFY2(!Find<QPushButton>(*code, QString::fromLatin1(button))->isEnabled(), button);

    // A closed code window comes back fresh with the snippets of the moment.
    watcher.answer = [&](QWidget* modal) {
        // After closing, the same object is shown again, filled afresh for the current trigger;
        // closing it directly with close() is enough to end the modal loop.
        sameWindow = modal == code;
        shownLink = Box(*static_cast<CodeWindow*>(modal), "strLink");
        modal->close();
    };
    // Back to Entry: the body tag goes back to onload while keeping winTimer, because the delay is
    // still 5.
    Click(*f.window, "intPopEntry");
    Click(*f.window, "cmdCode");
    QCOMPARE(shownLink, QStringLiteral("<body onload=\"javascript:winTimer();\">"));
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen.last().objectName, QStringLiteral("frmCode"));
}

void TestMainWindow::unusualTextReadsBackAsTyped_data() {
    AddUnusualTextRows();
}

void TestMainWindow::unusualTextReadsBackAsTyped() {
    QFETCH(QString, message);
    QFETCH(QString, other);
    Fixture f;
    f.fillEveryBox(message, other);

    const auto read = f.window->ReadPopupSettings();
    QVERIFY(read.ok());
    // Only the message box turns each LF into CR+LF on reading; the one-line boxes below read back
    // exactly as typed, tabs, control characters and characters outside Latin-1 included.
    QString crlf = message;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QCOMPARE(QString::fromStdString(read.value().strMessage), crlf);
    for (const std::string& typed :
         {read.value().strEmail, read.value().strSubject, read.value().strButtonText, read.value().intDColor,
          read.value().intMColor})
        QCOMPARE(QString::fromStdString(typed), other);
}

void TestMainWindow::pageFileHoldsTheSnippetsShownInTheCodeWindow_data() {
    AddUnusualTextRows();
}

// Whatever is typed, the page file and the code window, two routes from the same snippets, agree.
void TestMainWindow::pageFileHoldsTheSnippetsShownInTheCodeWindow() {
    QFETCH(QString, message);
    QFETCH(QString, other);
    Fixture f;
    f.fillEveryBox(message, other);

    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    QVERIFY(watcher.seen.isEmpty());
    // The page is read as raw bytes, so the check below covers its encoding as well, through
    // AsPageBytes, and not only its text.
    const QByteArray page = ReadFile(f.pagePath());
    const CodeWindow& code = *f.window->codeWindow();
    // The head script must end right before the closing head tag, and the body tag and the button
    // code must follow each other, each on its own CR+LF line, right before the closing body tag.
    QVERIFY(page.contains(AsPageBytes(code.headScript()) + "\r\n</head>\r\n"));
    QVERIFY(page.contains("\r\n" + AsPageBytes(code.bodyTag()) + "\r\n" + AsPageBytes(code.buttonCode()) +
                          "\r\n</body>\r\n"));

    // The wiring: the file is the page of the window's state, byte for byte (written whole, a megabyte
    // included), and the code window shows the state's snippets.
    const GeneratorState& state = f.window->state();
    // The whole file must equal the page built from the current state, which also shows that the
    // megabyte message was written in full.
    QCOMPARE(page, Bytes(PreviewPageBytes(state)));
    QCOMPARE(code.headScript(), QString::fromStdString(state.strScript));
    QCOMPARE(code.bodyTag(), QString::fromStdString(state.strBodyTag));
    QCOMPARE(code.buttonCode(), QString::fromStdString(state.strButtonCode));
}

void TestMainWindow::weeklyDayCountStays() {
    Fixture f;
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    // Preview with the Every time option leaves the day count at 0.
    QCOMPARE(f.window->state().intDays, std::int16_t(0));
    const QString beforeWeekly = QString::fromStdString(f.window->state().strScript);
    // Choosing Weekly and generating sets the day count to 7.
    Click(*f.window, "intOnceW");
    Click(*f.window, "cmdCode");
    QCOMPARE(f.window->state().intDays, std::int16_t(7));
    // Choosing other frequencies later and building again keeps the count at 7; nothing resets it.
    for (const char* option : {"intAlways", "intOnceS"}) {
        Click(*f.window, option);
        Click(*f.window, "cmdPreview");
        QCOMPARE(f.window->state().intDays, std::int16_t(7));
    }
    // "Every time" again: the script of the same settings before the weekly build, but its cookie
    // date still counts the seven days.
    Click(*f.window, "intAlways");
    Click(*f.window, "cmdPreview");
    const QString expiry =
        QStringLiteral("var expdate = new Date(today.getTime() + %1 * 24 * 60 * 60 * 1000);\r\n");
    // The expiry line with 0 days must be in the earlier script for the replacement to mean
    // anything; the new script differs from it only in that line.
    QVERIFY(beforeWeekly.contains(expiry.arg(0)));
    const QString expected = QString(beforeWeekly).replace(expiry.arg(0), expiry.arg(7));
    QCOMPARE(QString::fromStdString(f.window->state().strScript), expected);
}

void TestMainWindow::badDelayChangesNothing_data() {
    QTest::addColumn<QString>("delay");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("unit after number") << "5s";
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
    QTest::newRow("comma in a period locale") << "1,5";
    // 2147484 seconds is 2147484000 milliseconds, more than 2147483647, the largest signed 32-bit
    // value, while 2147483 seconds, 2147483000 milliseconds, still fits.
    QTest::newRow("beyond a browser timer") << "2147484";
}

void TestMainWindow::badDelayChangesNothing() {
    QFETCH(QString, delay);
    Fixture f;
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    QVERIFY(watcher.seen.isEmpty());
    // A first good preview fixes the state, the page file, the code window's link and a single
    // opener request, so that everything the bad delay must leave alone can be compared
    // afterwards.
    const GeneratorState before = f.window->state();
    const QByteArray pageBefore = ReadFile(f.pagePath());
    QPointer<CodeWindow> code = f.window->codeWindow();
    const QString linkBefore = code->bodyTag();
    QVERIFY(!pageBefore.isEmpty());

    // Weekly and Entry & Exit are chosen as well, so a build that went through would surely change
    // the script, the link and the day count.
    f.line("intTime")->setText(delay);
    Click(*f.window, "intOnceW");
    Click(*f.window, "intEX");
    for (const char* button : {"cmdPreview", "cmdCode"}) {
        Click(*f.window, button);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().className, QStringLiteral("QMessageBox"));
        // A delay that is blank is not quoted in the message; any other delay must appear in it as
        // typed.
        if (!delay.trimmed().isEmpty())
            QVERIFY2(watcher.seen.first().text.contains(delay), qPrintable(watcher.seen.first().text));
        watcher.seen.clear();
        QCOMPARE(f.window->state().strScript, before.strScript);
        QCOMPARE(f.window->state().strBodyTag, before.strBodyTag);
        QCOMPARE(f.window->state().intDays, before.intDays);
        QCOMPARE(ReadFile(f.pagePath()), pageBefore);
        QCOMPARE(code->bodyTag(), linkBefore);
        QVERIFY(!code->isVisible());
        // Still only the request from the first preview: the bad delay opened no browser and left
        // the code window hidden.
        QCOMPARE(f.opener.requests.size(), 1);
    }
}

void TestMainWindow::previewLandsInExecutableFolderFromAnyWorkingFolder() {
    RecordingOpener opener;
    // The usual place: the executable's folder.
    MainWindow window(opener, ui::usualPreviewFolders(), server::makeLinkedPreviewServer);
    // The expected page lies next to the test executable; any copy left there by an earlier run is
    // removed first, so the page read below must have been written here.
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("preview.htm"));
    QFile::remove(page);
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // Changing the working folder checks that the page path does not depend on it; the folder is
    // set back before the checks so that a failure cannot leave the process elsewhere.
    QDir::setCurrent(elsewhere.path());
    Click(window, "cmdPreview");
    Click(window, "cmdPreview"); // replaces the page it wrote before
    QDir::setCurrent(previous);

    const QByteArray bytes = ReadFile(page);
    QFile::remove(page);
    QCOMPARE(bytes, Bytes(PreviewPageBytes(window.state())));
    // No copy of the page was written in the working folder.
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("preview.htm"))));
    QCOMPARE(opener.requests.size(), 2);
    QVERIFY(IsSimulatorAddress(opener.requests.last()));
    // The browser is pointed at a simulator address, and preview.htm fetched relative to that
    // address gives back exactly the bytes on disk.
    QCOMPARE(Fetch(opener.requests.last().resolved(QUrl(QStringLiteral("preview.htm")))).body, bytes);
    // Nothing but the page is left behind in the folder.
    QCOMPARE(QDir(QCoreApplication::applicationDirPath()).entryList({QStringLiteral("preview.htm*")}),
             QStringList());
}

void TestMainWindow::previewFallsBackToDataFolderAndSaysSoOnce() {
    // A folder below a plain file cannot be created or written, whoever runs the test.
    QTemporaryDir root;
    // A plain file called "file" is created, so every path below root/file can be neither created
    // nor written; the executable folder fails and the fallback data folder is used.
    QFile blocker(root.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The data folder, with its "tindlewick" part, does not exist yet, so the preview must create
    // it before writing.
    const QString data = root.filePath(QStringLiteral("data/tindlewick"));
    RecordingOpener opener;
    MainWindow window(opener, PreviewFoldersAt(root.filePath(QStringLiteral("file/bin")), data),
                      server::makeLinkedPreviewServer);
    ModalWatcher watcher;

    Click(window, "cmdPreview");
    const QString page = QDir(data).filePath(QStringLiteral("preview.htm"));
    QCOMPARE(ReadFile(page), Bytes(PreviewPageBytes(window.state())));
    QCOMPARE(opener.requests.size(), 1);
    QVERIFY(IsSimulatorAddress(opener.requests.first()));
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(watcher.seen.first().text.contains(QDir::toNativeSeparators(page)));

    // A second preview still opens the browser but adds no message, so the notice about the
    // fallback is shown only once per window.
    Click(window, "cmdPreview");
    QCOMPARE(opener.requests.size(), 2);
    QCOMPARE(watcher.seen.size(), 1);
}

void TestMainWindow::previewUnwritableEverywhereIsReported() {
    QTemporaryDir root;
    QFile blocker(root.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingOpener opener;
    MainWindow window(opener,
                      PreviewFoldersAt(root.filePath(QStringLiteral("file/bin")),
                                       root.filePath(QStringLiteral("file/data"))),
                      server::makeLinkedPreviewServer);
    ModalWatcher watcher;
    Click(window, "cmdPreview");
    QCOMPARE(watcher.seen.size(), 1);
    const QString text = watcher.seen.first().text;
    // The one message names both places that were tried, in native separators, as full page paths.
    QVERIFY2(text.contains(QDir::toNativeSeparators(root.filePath(QStringLiteral("file/bin/preview.htm")))),
             qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(root.filePath(QStringLiteral("file/data/preview.htm")))),
             qPrintable(text));
    // With no page written, the browser is never asked to open anything.
    QVERIFY(opener.requests.isEmpty());
}

void TestMainWindow::previewWithoutBrowserNamesThePage() {
    Fixture f;
    // The opener is made to report failure; the page is still written, and the message names its
    // path so that it can be opened by hand.
    f.opener.succeeds = false;
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    QVERIFY(QFile::exists(f.pagePath()));
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(watcher.seen.first().text.contains(QDir::toNativeSeparators(f.pagePath())));
}

void TestMainWindow::colourChooserKeepsItsColour() {
    Fixture f;
    ModalWatcher watcher;
    QColor shownAtOpening;
    watcher.answer = [&](QWidget* modal) {
        // The chooser opens showing #CCCCCC, not the mouse-over box's #FF0000, and after the
        // cancel the mouse-over box holds #CCCCCC; the blue picked before cancelling is dropped.
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        QVERIFY(chooser);
        shownAtOpening = chooser->currentColor();
        chooser->setCurrentColor(QColor(0, 0, 255)); // looked at, then cancelled
        chooser->reject();
    };
    Click(*f.window, "Command5");
    QCOMPARE(shownAtOpening, QColor(0xCC, 0xCC, 0xCC));
    QCOMPARE(f.line("intMColor")->text(), QStringLiteral("#CCCCCC"));

    watcher.answer = [](QWidget* modal) {
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        // Accepting (86, 52, 18) writes "#563412": 86, 52 and 18 are 0x56, 0x34 and 0x12, as two
        // upper-case hex digits each.
        chooser->setCurrentColor(QColor(86, 52, 18));
        chooser->accept();
    };
    Click(*f.window, "Command4");
    QCOMPARE(f.line("intDColor")->text(), QStringLiteral("#563412"));

    watcher.answer = [&](QWidget* modal) {
        shownAtOpening = qobject_cast<QColorDialog*>(modal)->currentColor();
        qobject_cast<QColorDialog*>(modal)->reject();
    };
    // The other button's chooser opens at the colour last accepted, and cancelling it writes that
    // colour into the mouse-over box.
    Click(*f.window, "Command5");
    QCOMPARE(shownAtOpening, QColor(86, 52, 18));
    QCOMPARE(f.line("intMColor")->text(), QStringLiteral("#563412"));
}

void TestMainWindow::instructionsOpenModally() {
    Fixture f;
    QCOMPARE(Find<QPushButton>(*f.window, "Command2")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_I));
    ModalWatcher watcher;
    QString title;
    QSize size;
    QString picture;
    watcher.answer = [&](QWidget* modal) {
        title = modal->windowTitle();
        size = modal->size();
        // The page is one picture; a screen reader reads its description instead.
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(modal->findChild<QLabel*>(QStringLiteral("Picture")));
        // Name and description are joined, so the check below passes if either one is set.
        picture = face->text(QAccessible::Name) + face->text(QAccessible::Description);
        modal->close();
    };
    Click(*f.window, "Command2");
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().objectName, QStringLiteral("frmInstructions"));
    QCOMPARE(title, QStringLiteral("Intrtuctions"));
    QCOMPARE(size, QSize(583, 576));
    QVERIFY(!picture.isEmpty());
}

void TestMainWindow::dragMovesByTwipArithmetic() {
    Fixture f;
    MainWindow& w = *f.window;
    // QTRY_COMPARE waits for the window manager to apply the move before the drag begins.
    w.move(200, 150);
    QTRY_COMPARE(w.pos(), QPoint(200, 150));
    // This point must not be on any child, because the drag starts only on the bare background.
    const QPoint press(5, 515); // bare background left of "&Instructions"
    QVERIFY(!w.childAt(press));
    QPoint pointer = w.mapToGlobal(press);
    Send(w, Mouse(QEvent::MouseButtonPress, w, press, Qt::LeftButton, Qt::LeftButton));

    const auto moveTo = [&](QPoint global) {
        pointer = global;
        Send(w, Mouse(QEvent::MouseMove, w, w.mapFromGlobal(global), Qt::NoButton, Qt::LeftButton));
    };
    // A move of (10, 5) moves the window by (11, 6), from (200, 150) to (211, 156); moveTo has
    // already updated `pointer`, so the next offset counts from this new pointer position.
    moveTo(pointer + QPoint(10, 5));
    QTRY_COMPARE(w.pos(), QPoint(211, 156)); // one pixel further than the pointer
    // From now on the window follows the pointer exactly: -3 in X takes it from 211 to 208.
    moveTo(pointer + QPoint(-3, 0));
    QTRY_COMPARE(w.pos(), QPoint(208, 156)); // exactly the pointer's movement from now on
    // The pointer stays where it is on screen but its local position changes because the window
    // moved; that change alone must not move the window again.
    moveTo(pointer);                         // only the window's own displacement: no movement
    QTest::qWait(20);
    QCOMPARE(w.pos(), QPoint(208, 156));

    // After the release, further moves are ignored; the short wait lets any queued move happen
    // before the check.
    Send(w, Mouse(QEvent::MouseButtonRelease, w, w.mapFromGlobal(pointer), Qt::LeftButton, Qt::NoButton));
    moveTo(pointer + QPoint(20, 20));
    QTest::qWait(20);
    QCOMPARE(w.pos(), QPoint(208, 156));
}

void TestMainWindow::dragStartsOnlyOnBackgroundWithLeftButton_data() {
    QTest::addColumn<QString>("target"); // the widget pressed on; empty for the background
    QTest::addColumn<QPoint>("press");   // in the target's coordinates
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("rightReleaseFirst");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left on background") << "" << QPoint(5, 515) << int(Qt::LeftButton) << false << true;
    // A press at X = 0 on the background starts no drag, while the same press at X = 5 does.
    QTest::newRow("left at X = 0") << "" << QPoint(0, 515) << int(Qt::LeftButton) << false << false;
    QTest::newRow("right on background") << "" << QPoint(5, 515) << int(Qt::RightButton) << false << false;
    // The left press starts a drag, but a right-button release that arrives before any move ends
    // it, so the move below changes nothing.
    QTest::newRow("right release ends left drag")
        << "" << QPoint(5, 515) << int(Qt::LeftButton) << true << false;
    QTest::newRow("on a frame") << "Frame9" << QPoint(300, 50) << int(Qt::LeftButton) << false << false;
    QTest::newRow("on a label") << "Label8" << QPoint(5, 5) << int(Qt::LeftButton) << false << false;
    QTest::newRow("on a button") << "Command2" << QPoint(5, 5) << int(Qt::LeftButton) << false << false;
}

void TestMainWindow::dragStartsOnlyOnBackgroundWithLeftButton() {
    QFETCH(QString, target);
    QFETCH(QPoint, press);
    QFETCH(int, button);
    QFETCH(bool, rightReleaseFirst);
    QFETCH(bool, moves);
    Fixture f;
    MainWindow& w = *f.window;
    w.move(200, 150);
    QTRY_COMPARE(w.pos(), QPoint(200, 150));
    // The press goes to the target widget, or to the window for the background, while the move
    // always goes to the window; a drag can only start from a press that the window itself
    // receives.
    QWidget& receiver = target.isEmpty() ? static_cast<QWidget&>(w) : *Find(w, target);
    const auto b = Qt::MouseButton(button);
    const QPoint global = receiver.mapToGlobal(press);
    Send(receiver, Mouse(QEvent::MouseButtonPress, receiver, press, b, b));
    // The release is of the right button while the left is still held, as Qt reports it for this
    // event.
    if (rightReleaseFirst)
        Send(w,
             Mouse(QEvent::MouseButtonRelease, w, w.mapFromGlobal(global), Qt::RightButton, Qt::LeftButton));
    // The same (10, 5) move as in the drag test, so a drag that started must end at (211, 156).
    Send(w, Mouse(QEvent::MouseMove, w, w.mapFromGlobal(global + QPoint(10, 5)), Qt::NoButton, b));
    QTest::qWait(20);
    QCOMPARE(w.pos(), moves ? QPoint(211, 156) : QPoint(200, 150));
}

void TestMainWindow::closingEndsProgram() {
    RecordingOpener opener;
    QTemporaryDir program;
    // Built on the heap with WA_DeleteOnClose so that closing deletes it; both the pointer guard
    // and the hidden code window are then checked for deletion.
    auto* window = new MainWindow(opener, PreviewFoldersAt(program.path(), program.path()),
                                  server::makeLinkedPreviewServer);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    Click(*window, "cmdPreview");
    QPointer<CodeWindow> hiddenCode = window->codeWindow();
    QVERIFY(hiddenCode && !hiddenCode->isVisible());
    QPointer<MainWindow> guard = window;

    // The program must end because the window asks it to, not because no window is left.
    QApplication::setQuitOnLastWindowClosed(false);
    // The close is queued so that it runs once exec() has started; the five-second timer ends the
    // loop with 1 and fails the test if the window never asks the program to exit.
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    const int code = QCoreApplication::exec();
    // An exit code of 0 shows that the loop ended through the window's own request and not through
    // the timer.
    QCOMPARE(code, 0);
    // The hidden code window must be destroyed along with the main window, not left behind.
    QTRY_VERIFY(hiddenCode.isNull());
    QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
