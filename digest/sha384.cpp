#include "digest/sha384.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tindlewick {

Sha384Digest Sha384(std::string_view bytes) {
    Sha384Digest digest{};
    unsigned int size = 0;
    // Fails only when the library cannot allocate or was built without SHA-384.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha384(), nullptr) != 1 ||
        size != digest.size())
        throw std::runtime_error("OpenSSL could not compute a SHA-384 digest");
    return digest;
}

} // namespace tindlewick
