#include "ui/appearance.h"

#include <QFile>
#include <QScreen>
#include <QWidget>

namespace tindlewick::ui {

void InstallFontSubstitutes() {
    static const bool done = [] {
        // Liberation Sans is closer in width to these families than DejaVu Sans, so labels sized
        // for the originals still fit.
        const QStringList fallbacks{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        for (const char* family : {"Tahoma", "Verdana", "MS Sans Serif"})
            QFont::insertSubstitutions(QString::fromLatin1(family), fallbacks);
        return true;
    }();
    (void)done;
}

static QFont MakeFont(const char* family, double points, bool bold) {
    InstallFontSubstitutes();
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont TahomaFont() {
    return MakeFont("Tahoma", 8.25, false);
}
QFont VerdanaFont(double points, bool bold) {
    return MakeFont("Verdana", points, bold);
}
QFont SansSerifFont(bool bold) {
    return MakeFont("MS Sans Serif", 8.25, bold);
}

void ApplyStyleSheet(QWidget& window) {
    // Read once; every window parses it for itself, but the file need not be read again.
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/ui/tindlewick.qss"));
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                                : QString();
    }();
    window.setStyleSheet(sheet);
}

QIcon ProgramIcon() {
    // One icon for the whole run: QIcon shares its decoded pixmaps between copies, so the PNGs are
    // decoded once instead of for every window.
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 32, 64})
            made.addFile(QStringLiteral(":/icons/tindlewick-%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return icon;
}

QPixmap Picture(const QString& path, const QWidget& widget) {
    if (widget.devicePixelRatioF() > 1) {
        const int dot = path.lastIndexOf(u'.');
        QPixmap sharp(path.left(dot) + QStringLiteral("@2x") + path.mid(dot));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return sharp;
        }
    }
    return QPixmap(path);
}

QCursor HandCursor(const QWidget& widget) {
    // Qt's X11 cursor takes the hot spot in the picture's own pixels (a 64-pixel hand with (16, 14)
    // pointed with the wrist), so scale it with the picture: (16, 14) in logical pixels.
    const QPixmap hand = Picture(QStringLiteral(":/cursors/hand.png"), widget);
    const qreal ratio = hand.devicePixelRatio();
    return QCursor(hand, qRound(16 * ratio), qRound(14 * ratio));
}

void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace tindlewick::ui
