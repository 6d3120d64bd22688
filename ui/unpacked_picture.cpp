/*
 * Checks a resource's header against the layout the build tool writes and, when it matches, wraps
 * the pixels as a QImage without decoding; sharpUnpackedPicture picks the @2x resource through the
 * shared density rule.
 */
#include "ui/unpacked_picture.h"

#include "ui/screen_density.h"

#include <QResource>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace tindlewick::ui {

namespace {

bool isWhole(const UnpackedPictureHeader& header, qint64 size) {
    const QImage::Format format = QImage::Format(header.format);
    const bool fourBytes = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    return std::equal(std::begin(header.magic), std::end(header.magic), kUnpackedPictureMagic) && fourBytes &&
           size == qint64(sizeof header) + qint64(header.width) * header.height * 4;
}

} // namespace

QImage unpackedPicture(const QString& path) {
    const QResource resource(path);
    // A compressed resource's data is not the stored bytes, so it is refused.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    UnpackedPictureHeader header{};
    if (resource.size() < qint64(sizeof header))
        return {};
    std::memcpy(&header, resource.data(), sizeof header);
    if (!isWhole(header, resource.size()))
        return {};
    const uchar* rows = resource.data() + sizeof header;
    const QImage inPlace(rows, int(header.width), int(header.height), int(header.width) * 4,
                         QImage::Format(header.format));
    // Read in place only when the rows are aligned as QImage needs; otherwise a copy.
    return quintptr(rows) % alignof(quint32) == 0 ? inPlace : inPlace.copy();
}

QImage sharpUnpackedPicture(const QString& path, const QWidget& widget) {
    return atScreenDensity(path, widget, unpackedPicture);
}

} // namespace tindlewick::ui
