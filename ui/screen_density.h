// The pictures drawn twice, for two screen densities: "name.png" and "name@2x.png" beside it. One rule,
// for the files (QPixmap, appearance.cpp) and the unpacked pictures (QImage, unpacked_picture.cpp):
// which path the @2x one has, and when it is used.
#pragma once

#include <QString>
#include <QWidget>

namespace tindlewick::ui {

// The @2x picture's path for the 1x picture at `path`: "a/b.png" gives "a/b@2x.png".
inline QString doubleDensityPath(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

// What `load` (a QPixmap or a QImage from a path) gives at the density of the screen `widget` is on: the
// @2x picture, marked as such, when a logical pixel takes more than one device pixel and that picture
// exists; otherwise the 1x picture at `path`.
template <typename Load>
auto atScreenDensity(const QString& path, const QWidget& widget, Load load) -> decltype(load(path)) {
    if (widget.devicePixelRatioF() > 1) {
        auto sharp = load(doubleDensityPath(path));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return sharp;
        }
    }
    return load(path);
}

} // namespace tindlewick::ui
