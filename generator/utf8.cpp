/*
 * Decodes UTF-8 one sequence at a time and checks whole texts. IsValidUtf8 drives DecodeUtf8
 * across the text and treats any replacement character it yields as a fault, unless the text
 * itself holds that character.
 */
#include "generator/utf8.h"

namespace tindlewick {

char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        ++i;
        return kReplacementCharacter;
    }
    if (text.size() - i < length) {
        ++i;
        return kReplacementCharacter;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementCharacter;
    }
    i += length;
    return cp;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        // A correctly encoded U+FFFD decodes to the same value as an error, so the three bytes at
        // start are compared with the literal before the text is refused.
        if (DecodeUtf8(text, i) == kReplacementCharacter && text.substr(start, 3) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

} // namespace tindlewick
