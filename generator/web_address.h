// The one rule for a form's address, shared by the modern style's check and the reading of a
// provider's sign-up form, so that what one accepts the other never refuses.
#pragma once

#include <string_view>

namespace tindlewick {

// Control characters (below U+0020, and DEL), line breaks and tabs included.
bool HasControlCharacters(std::string_view text);

// http:// or https:// (in any case) followed by a host, with no blank or control character anywhere.
bool IsWebAddress(std::string_view text);

} // namespace tindlewick
