#include "ui/appearance.h"

#include "ui/screen_density.h"
#include "ui/unpacked_picture.h"

#include <QFile>
#include <QPalette>
#include <QWidget>

namespace tindlewick::ui {

void applyStyleSheet(QWidget& window) {
    // Read once; every window parses it for itself, but the file need not be read again.
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/ui/tindlewick.qss"));
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                                : QString();
    }();
    window.setStyleSheet(sheet);
}

QIcon programIcon() {
    // One icon for the whole run, shared by every window; its pictures are unpacked by the build, so
    // nothing is decoded.
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 32, 64}) {
            const QString path = QStringLiteral(":/icons/tindlewick-%1.pixels").arg(size);
            made.addPixmap(QPixmap::fromImage(unpackedPicture(path)));
        }
        return made;
    }();
    return icon;
}

QPixmap sharpPicture(const QString& path, const QWidget& widget) {
    return atScreenDensity(path, widget, [](const QString& file) { return QPixmap(file); });
}

QCursor handCursor(const QWidget& widget) {
    // Qt's X11 cursor takes the hot spot in the picture's own pixels (a 64-pixel hand with (16, 14)
    // pointed with the wrist), so scale it with the picture: (16, 14) in logical pixels.
    const QPixmap hand = sharpPicture(QStringLiteral(":/cursors/hand.png"), widget);
    const qreal ratio = hand.devicePixelRatio();
    return QCursor(hand, qRound(16 * ratio), qRound(14 * ratio));
}

void setUpTitledWindow(QWidget& window, Qt::WindowType kind) {
    window.setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    window.setWindowIcon(programIcon());
}

void applyWindowLook(QWidget& window, bool greyButtons) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(kFormGrey));
    if (greyButtons)
        palette.setColor(QPalette::Button, QColor(kFormGrey));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    applyStyleSheet(window);
}

} // namespace tindlewick::ui
