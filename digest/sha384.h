// The SHA-384 digest that names and proves the box's separate files (BuildSnippets' sha384).
#pragma once

#include "generator/popup.h"

#include <string_view>

namespace tindlewick {

Sha384Digest Sha384(std::string_view bytes);

} // namespace tindlewick
