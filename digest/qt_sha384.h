// The same SHA-384 from Qt Core's QCryptographicHash, for the program: Qt Core is mapped there anyway, and
// libcrypto (1.4 MB resident) would be mapped at every start for a digest asked for only with separate
// files. `tindlewick-snippets`, which has no Qt, keeps Sha384 (digest/sha384.h).
#pragma once

#include "generator/popup.h"

#include <string_view>

namespace tindlewick {

Sha384Digest QtSha384(std::string_view bytes);

} // namespace tindlewick
