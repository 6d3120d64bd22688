#include "ui/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace tindlewick::ui {

namespace {

// Liberation Sans is closer in width to these families than DejaVu Sans, so labels sized for the
// originals still fit.
QStringList standInFamilies() {
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

// What Qt would pick for `family` with its stand-ins as substitutes, named directly: the first of the
// family and its stand-ins that is installed, with those after it as fallbacks for missing characters.
// Asking for a family that is not installed makes Qt sort every font on the system by fontconfig's
// preference before it tries the substitutes; asking for the installed one skips that.
QStringList installedFamilies(const QString& family) {
    const QStringList chain = QStringList{family} + standInFamilies();
    const QStringList installed = QFontDatabase::families();
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (installed.contains(chain[i], Qt::CaseInsensitive))
            return chain.mid(i);
    }
    return chain; // none installed: fontconfig's choice, as for any family
}

QFont makeFont(const char* family, double points, bool bold) {
    installFontSubstitutes();
    static QHash<QString, QStringList> resolved;
    const QString name = QString::fromLatin1(family);
    auto found = resolved.constFind(name);
    if (found == resolved.constEnd())
        found = resolved.insert(name, installedFamilies(name));
    QFont font;
    font.setFamilies(*found);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

void installFontSubstitutes() {
    static const bool done = [] {
        for (const char* family : {"Tahoma", "Verdana", "MS Sans Serif"})
            QFont::insertSubstitutions(QString::fromLatin1(family), standInFamilies());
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

QFont withoutFallbackFamilies(QFont font) {
    const QStringList families = font.families();
    if (families.size() > 1)
        font.setFamilies({families.first()});
    return font;
}

} // namespace tindlewick::ui
