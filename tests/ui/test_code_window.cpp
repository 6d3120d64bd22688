/*
 * Tests the script code window: its state when new, how each copy button follows the text in its
 * own box, copying the exact text while selecting the box, a refused clipboard shown as a message
 * box, tab order and accessible names, and closing that resets everything. Each test builds its
 * own CodeWindow. Fill sets all three texts, and the helpers from support.h find controls, answer
 * modal dialogs and walk the tab order.
 */
#include "support.h"

#include "ui/code_window.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using tindlewick::ui::CodeWindow;

namespace {

// Mixed-case tags, CRLF line ends and trailing spaces make the copy test show that the clipboard
// gets the text unchanged, while the box shows it with plain line feeds.
const QString kHead = QStringLiteral("<Script language='JavaScript'>\r\nvar a='x';\r\n</Script>    ");
const QString kButton = QStringLiteral("<script language='JavaScript'>\r\nShowButton();\r\n</script>");
const QString kBody = QStringLiteral("<body onload=\"javascript:JS_Confirm();\">");

void Fill(CodeWindow& window) {
    window.setButtonCode(kButton);
    window.setHeadScript(kHead);
    window.setBodyTag(kBody);
}

} // namespace

class TestCodeWindow : public QObject {
    Q_OBJECT
  private slots:
    void newWindowIsEmptyWithCopyButtonsDisabled();
    void copyButtonFollowsItsBox_data();
    void copyButtonFollowsItsBox();
    void copyPutsExactTextOnClipboardAndSelectsBox_data();
    void copyPutsExactTextOnClipboardAndSelectsBox();
    void unwritableClipboardIsReportedAndWindowStays();
    void tabOrderFromOpening();
    void everyStopHasAnAccessibleName();
    void closingDiscardsTextsAndButtonStates_data();
    void closingDiscardsTextsAndButtonStates();
};

// The new window's name, title, size, missing minimize and maximize buttons, empty read-only boxes
// and disabled copy buttons are all checked against fixed values; only the close button starts
// enabled.
void TestCodeWindow::newWindowIsEmptyWithCopyButtonsDisabled() {
    CodeWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("frmCode"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Script Code"));
    QCOMPARE(window.size(), QSize(575, 366));
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    for (const char* box : {"strResult", "strGo", "strLink"}) {
        QVERIFY(Find<QPlainTextEdit>(window, box)->toPlainText().isEmpty());
        QVERIFY(Find<QPlainTextEdit>(window, box)->isReadOnly());
    }
    for (const char* button : {"Command4", "Command2", "Command5"})
        QVERIFY2(!Find<QPushButton>(window, button)->isEnabled(), button);
    QVERIFY(Find<QPushButton>(window, "Command1")->isEnabled());
    QCOMPARE(Find<QPushButton>(window, "Command1")->text(), QStringLiteral("&Close This Window"));
}

// Boxes and buttons pair by index: strResult with Command4, strGo with Command2, strLink with
// Command5. The texts are set in order and the last one decides the state, so a single space
// enabling the button shows that any non-empty text counts, even blank.
void TestCodeWindow::copyButtonFollowsItsBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("enabled");
    const QStringList boxes{QStringLiteral("strResult"), QStringLiteral("strGo"), QStringLiteral("strLink")};
    const QStringList buttons{QStringLiteral("Command4"), QStringLiteral("Command2"),
                              QStringLiteral("Command5")};
    for (int i = 0; i < 3; ++i) {
        const QByteArray b = boxes[i].toLatin1();
        QTest::newRow(b + " filled") << boxes[i] << buttons[i] << QStringList{QStringLiteral("x")} << true;
        QTest::newRow(b + " emptied")
            << boxes[i] << buttons[i] << QStringList{QStringLiteral("x"), QString()} << false;
        QTest::newRow(b + " refilled")
            << boxes[i] << buttons[i] << QStringList{QStringLiteral("x"), QString(), QStringLiteral(" ")}
            << true;
        QTest::newRow(b + " same text twice")
            << boxes[i] << buttons[i] << QStringList{QStringLiteral("x"), QStringLiteral("x")} << true;
    }
}

void TestCodeWindow::copyButtonFollowsItsBox() {
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QStringList, texts);
    QFETCH(bool, enabled);
    CodeWindow window;
    // Each text goes to the setter that fills the box under test.
    for (const QString& text : texts) {
        if (box == QLatin1String("strResult"))
            window.setHeadScript(text);
        else if (box == QLatin1String("strGo"))
            window.setButtonCode(text);
        else
            window.setBodyTag(text);
    }
    QCOMPARE(Find<QPushButton>(window, button)->isEnabled(), enabled);
    // The other buttons look only at their own boxes.
    int othersEnabled = 0;
    // Each bool adds 0 or 1, so this counts enabled buttons other than the one under test; all
    // three start disabled and only their own boxes could turn them on.
    for (const char* other : {"Command4", "Command2", "Command5"})
        othersEnabled += other != button && Find<QPushButton>(window, other)->isEnabled();
    QCOMPARE(othersEnabled, 0);
}

void TestCodeWindow::copyPutsExactTextOnClipboardAndSelectsBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("expected");
    QTest::newRow("head script") << "Command4"
                                 << "strResult" << kHead;
    QTest::newRow("button block") << "Command2"
                                  << "strGo" << kButton;
    QTest::newRow("body tag") << "Command5"
                              << "strLink" << kBody;
}

void TestCodeWindow::copyPutsExactTextOnClipboardAndSelectsBox() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, expected);
    CodeWindow window;
    Fill(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A different text already on the clipboard keeps a copy that does nothing from passing.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);

    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    auto* edit = Find<QPlainTextEdit>(window, box);
    QCOMPARE(QApplication::focusWidget(), edit);
    // The selection runs from the end back to position 0, so the cursor rests at the start;
    // characterCount includes the closing paragraph separator, hence the minus one.
    const QTextCursor cursor = edit->textCursor();
    QCOMPARE(cursor.position(), 0);
    QCOMPARE(cursor.anchor(), edit->document()->characterCount() - 1);
    QVERIFY(window.isVisible());
    // The box shows line feeds where the copied text has CRLF.
    QCOMPARE(edit->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestCodeWindow::unwritableClipboardIsReportedAndWindowStays() {
    // Stands in through the window's clipboard parameter, recording every text offered and always
    // refusing it.
    struct RefusingClipboard final : tindlewick::ui::ClipboardWriter {
        QStringList offered;
        bool setText(const QString& text) override {
            offered.append(text);
            return false;
        }
    } clipboard;
    CodeWindow window(clipboard);
    Fill(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The watcher must run before the click: the message box is modal, and its timer answers it
    // from the nested event loop that the click enters.
    ModalWatcher watcher;

    QTest::mouseClick(Find<QPushButton>(window, "Command2"), Qt::LeftButton);

    QCOMPARE(clipboard.offered, QStringList{kButton});
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().className, QStringLiteral("QMessageBox"));
    QVERIFY2(watcher.seen.first().text.contains(QStringLiteral("clipboard")),
             qPrintable(watcher.seen.first().text));
    // Lets the events queued by closing the message box run before the window's visibility is
    // checked.
    QTest::qWait(20);
    QVERIFY(window.isVisible());
    // The box still offers its text selected, for copying by hand.
    auto* box = Find<QPlainTextEdit>(window, "strGo");
    // selectedText writes each line break as one separator character, so equal lengths mean the
    // whole text is still selected.
    QCOMPARE(box->textCursor().selectedText().size(), box->toPlainText().size());
    QCOMPARE(window.buttonCode(), kButton);
}

void TestCodeWindow::tabOrderFromOpening() {
    CodeWindow window;
    Fill(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Seven Tab presses from the starting box; the last stop back on strResult shows that the
    // order wraps around after strLink.
    const QStringList expected{"strResult", "Command4", "Command1", "strGo",
                               "Command2",  "Command5", "strLink",  "strResult"};
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, expected);
}

void TestCodeWindow::everyStopHasAnAccessibleName() {
    CodeWindow window;
    Fill(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The boxes have no labels; they are named by the caption of their frame.
    const QString head = QStringLiteral("Paste this code in between the <HEAD> tags of your document:");
    const QList<std::pair<QString, QString>> expected{
        {"strResult", head},
        {"Command4", "Copy Code"},
        {"Command1", "Close This Window"},
        {"strGo", "Paste this code anywhere on your web page where you want the button:"},
        {"Command2", "Copy Code"},
        {"Command5", "Copy Code"},
        {"strLink", "Paste this code as the <BODY> tag:"},
        {"strResult", head},
    };
    // WalkTabOrder includes the starting control, so seven stops give the eight expected pairs.
    QCOMPARE(WalkTabOrder(expected.size() - 1), expected);
}

void TestCodeWindow::closingDiscardsTextsAndButtonStates_data() {
    // 0 is the close button, 1 is close() as the title bar would call it, and 2 is the Escape key.
    QTest::addColumn<int>("how");
    QTest::newRow("close button") << 0;
    QTest::newRow("title bar close box") << 1;
    QTest::newRow("Escape") << 2;
}

// The window is kept after closing; whatever the user did in it, it must come back as a new one.
void TestCodeWindow::closingDiscardsTextsAndButtonStates() {
    QFETCH(int, how);
    // An untouched window gives the reference button states and position.
    const CodeWindow fresh;
    CodeWindow window;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("var line%1 = 'a long enough line to wrap in the box';").arg(i));
    const QString longHead = lines.join(QStringLiteral("\r\n"));
    window.setButtonCode(kButton);
    window.setHeadScript(longHead);
    window.setBodyTag(kBody);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Moving the window makes the position check meaningful.
    window.move(window.pos() + QPoint(40, 30));
    auto* result = Find<QPlainTextEdit>(window, "strResult");
    result->verticalScrollBar()->setValue(result->verticalScrollBar()->maximum());
    QVERIFY(result->verticalScrollBar()->value() > 0);
    // After this click focus sits on strLink, so focus on strResult after closing shows it was
    // reset.
    QTest::mouseClick(Find<QPushButton>(window, "Command5"), Qt::LeftButton); // focus to strLink

    if (how == 0)
        QTest::mouseClick(Find<QPushButton>(window, "Command1"), Qt::LeftButton);
    else if (how == 1)
        window.close();
    else
        QTest::keyClick(&window, Qt::Key_Escape);
    // Closing may finish only after queued events, so this waits.
    QTRY_VERIFY(!window.isVisible());

    QVERIFY(window.headScript().isEmpty() && window.buttonCode().isEmpty() && window.bodyTag().isEmpty());
    for (const char* box : {"strResult", "strGo", "strLink"}) {
        auto* edit = Find<QPlainTextEdit>(window, box);
        QVERIFY2(edit->toPlainText().isEmpty(), box);
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
        QVERIFY2(!edit->textCursor().hasSelection(), box);
    }
    for (const char* button : {"Command4", "Command2", "Command5", "Command1"}) {
        QCOMPARE(Find<QPushButton>(window, button)->isEnabled(),
                 Find<QPushButton>(fresh, button)->isEnabled());
    }
    // Focus goes back to the first box, as in a new window.
    QCOMPARE(window.focusWidget(), static_cast<QWidget*>(result));
    QCOMPARE(window.pos(), fresh.pos());

    // The next preparation fills it as it would fill a new window.
    Fill(window);
    for (const char* button : {"Command4", "Command2", "Command5"})
        QVERIFY2(Find<QPushButton>(window, button)->isEnabled(), button);
    QCOMPARE(window.headScript(), kHead);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Showing the window again puts focus on strResult, the first stop.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(result));
}

QTEST_MAIN(TestCodeWindow)
#include "test_code_window.moc"
