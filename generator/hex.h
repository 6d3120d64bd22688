// Hexadecimal digits, one table for colour text, percent-encoding and character escapes, and their
// reading back (CSS colours).
#pragma once

#include <string>

namespace tindlewick {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Two capital digits, high digit first.
inline void AppendHexByte(std::string& to, unsigned char byte) {
    to += kHexDigits[byte >> 4];
    to += kHexDigits[byte & 0x0F];
}

// The value of one hexadecimal digit, capital or small; -1 for any other character.
inline constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace tindlewick
