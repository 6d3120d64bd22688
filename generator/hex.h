// Hexadecimal digits, one table for colour text, percent-encoding and character escapes.
#pragma once

#include <string>

namespace tindlewick {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Two capital digits, high digit first.
inline void AppendHexByte(std::string& to, unsigned char byte) {
    to += kHexDigits[byte >> 4];
    to += kHexDigits[byte & 0x0F];
}

} // namespace tindlewick
