// At twice the density (run with QT_SCALE_FACTOR=2) the windows keep their logical sizes and use
// the pictures drawn at twice the size, so nothing is blurred by scaling up.
#include "support.h"

#include "ui/appearance.h"
#include "ui/instructions_window.h"
#include "ui/main_window.h"
#include "ui/modern_options_window.h"
#include "ui/splash_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace tindlewick::ui;

class TestHighDpi : public QObject {
    Q_OBJECT
  private slots:
    void picturesCursorAndIconAreSharp();
    void modernOptionsKeepTheirLayout();
};

void TestHighDpi::picturesCursorAndIconAreSharp() {
    RecordingOpener opener;
    MainWindow main(opener);
    QCOMPARE(main.devicePixelRatioF(), 2.0);
    QCOMPARE(main.size(), QSize(577, 573));

    const QCursor hand = main.cursor();
    QCOMPARE(hand.pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(hand.pixmap().size(), QSize(64, 64));
    // Device pixels of the picture: (16, 14) in logical pixels.
    QCOMPARE(hand.hotSpot(), QPoint(32, 28));

    InstructionsWindow instructions(&main);
    QCOMPARE(instructions.size(), QSize(583, 576));
    const QPixmap page = instructions.findChild<QLabel*>(QStringLiteral("Picture"))->pixmap();
    QCOMPARE(page.devicePixelRatio(), 2.0);
    QCOMPARE(page.deviceIndependentSize().toSize(), QSize(583, 576));

    SplashWindow splash(opener);
    QCOMPARE(splash.size(), QSize(500, 287));
    const QImage banner = splash.grab().toImage();
    QCOMPARE(banner.size(), QSize(1000, 574));
    // The banner is drawn from the sharp picture, pixel for pixel.
    QImage sharp(QStringLiteral(TINDLEWICK_RESOURCES_DIR "/images/banner@2x.png"));
    QVERIFY(!sharp.isNull());
    sharp = sharp.convertToFormat(banner.format());
    QCOMPARE(banner.copy(0, 0, 1000, 280), sharp.copy(0, 0, 1000, 280));

    const QList<QSize> sizes = programIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(64, 64)})
        QVERIFY(sizes.contains(size));
}

// The Modern options window is laid out by Qt's layouts: at twice the density it keeps its logical size,
// shows every caption of its pages whole and draws with twice the pixels.
void TestHighDpi::modernOptionsKeepTheirLayout() {
    QStandardPaths::setTestModeEnabled(true);
    ModernOptionsWindow options;
    options.show();
    QCOMPARE(options.devicePixelRatioF(), 2.0);
    QCOMPARE(options.minimumSize(), options.maximumSize());
    // Fits a screen of 1920 x 1080 at twice the density, 960 x 540 logical pixels, with room for a panel;
    // every caption of every page whole.
    QVERIFY2(options.width() >= kMainWindowWidth && options.width() <= 960,
             qPrintable(QString::number(options.width())));
    QVERIFY2(options.height() <= 1080 / 2 - 40, qPrintable(QString::number(options.height())));
    QVERIFY(options.size().expandedTo(options.sizeHint()) == options.size());
    auto* pages = options.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    QVERIFY(pages);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        for (QWidget* child : options.findChildren<QWidget*>()) {
            if (child->isVisible())
                QVERIFY2(ShowsWhole(child), qPrintable(child->objectName()));
        }
    }
    const QImage drawn = options.grab().toImage();
    QCOMPARE(drawn.size(), options.size() * 2);
    QCOMPARE(options.windowIcon().availableSizes(), programIcon().availableSizes());
}

QTEST_MAIN(TestHighDpi)
#include "test_hidpi.moc"
