/*
 * Qt Test checks of the splash window, each building its own SplashWindow over a RecordingOpener
 * that records every URL it is asked to open. They cover the frameless size and read-only text, a
 * pixel match of the banner and program icon against their PNGs, and single-family fonts that hold
 * every shown character. They also cover the products button, which asks for the same page on each
 * click, and Run Program, which deletes the splash and leaves frmMain as the only visible
 * top-level window.
 */
#include "support.h"
#include "ui/appearance.h"
#include "ui/splash_window.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QTest>

using tindlewick::ui::SplashWindow;

class TestSplashWindow : public QObject {
    Q_OBJECT
  private slots:
    void opensBorderlessWithItsText();
    void bannerAndIconAreTheirPictures();
    void textsNeedNoFallbackFont();
    void productPageIsRequestedEveryClick();
    void runProgramLeavesOnlyMainWindow();
};

void TestSplashWindow::opensBorderlessWithItsText() {
    RecordingOpener opener;
    SplashWindow splash(opener);
    splash.show();
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    QCOMPARE(splash.objectName(), QStringLiteral("frmSplash"));
    QCOMPARE(splash.size(), QSize(500, 287));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);

    auto* text = splash.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    QVERIFY(text);
    QVERIFY(text->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), text);
    // Because the text ends with CR+LF, splitting it leaves an empty last part.
    const QStringList lines = tindlewick::ui::splashText().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5); // four lines, each ended by CR+LF
    QVERIFY(lines.last().isEmpty());
    // Each of the four lines must end in exactly one space: one trailing space, but not two.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(lines[i].endsWith(u' ') && !lines[i].endsWith(QStringLiteral("  ")), qPrintable(lines[i]));
    QCOMPARE(lines[1], QStringLiteral("more subscribers for your ezine, newsletter, or "));
    QVERIFY(lines[3].endsWith(QStringLiteral("files. ")));

    // The banner is painted on the window: its description stands in for it. The text is named too.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&splash);
    QVERIFY(!face->text(QAccessible::Description).isEmpty());
    QVERIFY(!AccessibleName(text).isEmpty());

    // Typing into the read-only box must change nothing, and the box holds each CR+LF as a single
    // newline, hence the replace before comparing.
    QTest::keyClicks(text, QStringLiteral("typed"));
    QCOMPARE(text->toPlainText(),
             QString(tindlewick::ui::splashText()).replace(QStringLiteral("\r\n"), "\n"));
}

// The build unpacks the banner and the icon from their PNGs: the window must show what the PNGs hold.
void TestSplashWindow::bannerAndIconAreTheirPictures() {
    const auto decoded = [](const QString& name) {
        return QPixmap(QStringLiteral(TINDLEWICK_RESOURCES_DIR "/") + name).toImage();
    };
    RecordingOpener opener;
    SplashWindow splash(opener);
    // Above the text box nothing covers the banner.
    const QImage banner = splash.grab(QRect(0, 0, 500, 150)).toImage();
    const QImage picture = decoded(QStringLiteral("images/banner.png"));
    // The PNG is 500x290 while the window is 500x287, so only the top 150 rows, free of the text
    // box, are compared.
    QCOMPARE(picture.size(), QSize(500, 290));
    // The PNG is converted to the grab's format so both images are compared in one pixel layout.
    QCOMPARE(banner, picture.copy(0, 0, 500, 150).convertToFormat(banner.format()));

    const QIcon icon = tindlewick::ui::programIcon();
    // These are the same three sizes that programIcon adds from its unpacked pictures.
    for (int size : {16, 32, 64}) {
        const QImage drawn = icon.pixmap(size).toImage();
        const QImage png = decoded(QStringLiteral("icons/tindlewick-%1.png").arg(size));
        QCOMPARE(drawn.size(), QSize(size, size));
        QCOMPARE(drawn, png.convertToFormat(drawn.format()));
    }
}

// The window's font names no fallback family for missing characters: its texts must all be in it.
void TestSplashWindow::textsNeedNoFallbackFont() {
    RecordingOpener opener;
    SplashWindow splash(opener);
    auto* text = splash.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    QList<QPair<QFont, QString>> shown{{text->font(), text->toPlainText()}};
    for (const QPushButton* button : splash.findChildren<QPushButton*>())
        shown.append({button->font(), button->text()});
    for (const auto& [font, words] : shown) {
        // Exactly one family means the font names no fallback to borrow missing characters from.
        QCOMPARE(font.families().size(), 1);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        for (const QChar c : words) {
            // Newlines are line breaks rather than drawn glyphs, so they are skipped.
            if (c != u'\n')
                QVERIFY2(raw.supportsCharacter(c), qPrintable(font.family() + QStringLiteral(" lacks ") + c));
        }
    }
}

void TestSplashWindow::productPageIsRequestedEveryClick() {
    RecordingOpener opener;
    // With the opener reporting failure, the test still expects no modal box and the splash to
    // stay open.
    opener.succeeds = false; // no browser: still nothing to report
    SplashWindow splash(opener);
    splash.show();
    auto* button = splash.findChild<QPushButton*>(QStringLiteral("Command1"));
    QCOMPARE(button->text(), QStringLiteral("Check out other cool products"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    const QUrl page(QStringLiteral("https://www.example.com/software.html"));
    QCOMPARE(opener.requests, (QList<QUrl>{page, page}));
    QVERIFY(splash.isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestSplashWindow::runProgramLeavesOnlyMainWindow() {
    RecordingOpener opener;
    QPointer<SplashWindow> splash = new SplashWindow(opener);
    // Delete-on-close plus the QPointer lets the test see the window's deletion as a null pointer.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    // Before the click, the splash is the only top-level widget.
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);

    auto* run = splash->findChild<QPushButton*>(QStringLiteral("Command2"));
    QCOMPARE(run->text(), QStringLiteral("Run Program"));
    QTest::mouseClick(run, Qt::LeftButton);

    // Deletion on close happens later through the event loop, so the check waits rather than
    // testing at once.
    QTRY_VERIFY(splash.isNull());
    QStringList visible;
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            visible.append(w->objectName());
        // The main window is found by name whether or not it is visible, so it can be deleted
        // below.
        if (w->objectName() == QLatin1String("frmMain"))
            main = w;
    }
    QCOMPARE(visible, QStringList{QStringLiteral("frmMain")});
    // Deleted after the walk: the main window owns top-level dialogs (the colour chooser) that the
    // list also holds, and they go with it.
    delete main;
}

// QTEST_MAIN creates the QApplication that the widgets and the focus and modal checks need.
QTEST_MAIN(TestSplashWindow)
#include "test_splash_window.moc"
