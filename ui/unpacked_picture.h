// Pictures the build unpacks from their PNGs into the pixels a QPixmap holds (ui/tools/), so that the
// start-up window draws its banner and sets its icon without decoding anything: the pixels are read
// where they lie in the program's resources.
#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <iterator>

class QWidget;

namespace tindlewick::ui {

// What comes before the rows: the rows follow at once, each width * 4 bytes.
struct UnpackedPictureHeader {
    char magic[4];
    quint32 width;
    quint32 height;
    quint32 format; // a QImage::Format of 32 bits per pixel
};
static_assert(sizeof(UnpackedPictureHeader) == 16, "the rows stay as aligned as the header");

inline constexpr char kUnpackedPictureMagic[4] = {'T', 'w', 'p', 'x'};

inline UnpackedPictureHeader unpackedPictureHeader(const QImage& image) {
    UnpackedPictureHeader header{
        {}, quint32(image.width()), quint32(image.height()), quint32(image.format())};
    std::copy(std::begin(kUnpackedPictureMagic), std::end(kUnpackedPictureMagic), header.magic);
    return header;
}

// The unpacked picture at `path` of the resources (stored uncompressed), sharing the resource's memory;
// null when there is none or it is not one.
QImage unpackedPicture(const QString& path);

// The same at the density of the screen `widget` is on: the @2x picture, marked as such, when a
// logical pixel takes more than one device pixel (screen_density.h). path names the 1x picture.
QImage sharpUnpackedPicture(const QString& path, const QWidget& widget);

} // namespace tindlewick::ui
