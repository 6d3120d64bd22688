// Build step: turns a PNG of resources/ into the pixels the program would decode it into, so that the
// program can draw them straight from its resources at start-up without decoding anything.
//
//   tindlewick_unpack_picture IN.png OUT
//
// OUT: the header of ui/unpacked_picture.h, then the rows, each width * 4 bytes, in this machine's byte
// order. The pixels are those of a QPixmap loaded from the PNG on a 32-bit screen: RGB32 when every
// pixel is opaque, ARGB32 premultiplied otherwise.
#include "ui/unpacked_picture.h"

#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

bool hasTranslucentPixel(const QImage& image) {
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

// As QPixmap converts a decoded picture for a screen of 32 bits per pixel.
QImage asPixmapHoldsIt(const QImage& decoded) {
    return decoded.convertToFormat(hasTranslucentPixel(decoded) ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32);
}

bool writeUnpacked(const QImage& image, const QString& path) {
    const tindlewick::ui::UnpackedPictureHeader header = tindlewick::ui::unpackedPictureHeader(image);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (int y = 0; y < image.height(); ++y)
        out.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4);
    return out.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tindlewick_unpack_picture IN.png OUT\n");
        return 2;
    }
    const QImage decoded(QString::fromLocal8Bit(argv[1]));
    if (decoded.isNull()) {
        std::fprintf(stderr, "tindlewick_unpack_picture: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!writeUnpacked(asPixmapHoldsIt(decoded), QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "tindlewick_unpack_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
