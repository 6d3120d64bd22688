/*
 * Hashes the given bytes as SHA-384 with Qt's QCryptographicHash and copies the result into a
 * fixed-size digest, throwing std::runtime_error when Qt's result is not exactly the digest's
 * length.
 */
#include "digest/qt_sha384.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <algorithm>
#include <stdexcept>

namespace tindlewick {

Sha384Digest QtSha384(std::string_view bytes) {
    QCryptographicHash hash(QCryptographicHash::Sha384);
    hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArrayView result = hash.resultView();
    Sha384Digest digest{};
    if (result.size() != static_cast<qsizetype>(digest.size()))
        throw std::runtime_error("Qt could not compute a SHA-384 digest");
    std::copy(result.begin(), result.end(), digest.begin());
    return digest;
}

} // namespace tindlewick
