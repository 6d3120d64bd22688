#include "ui/fonts.h"

#include <QStringList>

namespace tindlewick::ui {

namespace {

QFont makeFont(const char* family, double points, bool bold) {
    installFontSubstitutes();
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

void installFontSubstitutes() {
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

QFont tahomaFont() {
    return makeFont("Tahoma", 8.25, false);
}
QFont verdanaFont(double points, bool bold) {
    return makeFont("Verdana", points, bold);
}
QFont sansSerifFont(bool bold) {
    return makeFont("MS Sans Serif", 8.25, bold);
}

} // namespace tindlewick::ui
