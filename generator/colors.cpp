/*
 * Converts a packed colour into six hex digits, red then green then blue, splitting it
 * arithmetically in doubles: red comes from the low byte and blue from the third, so 255 yields
 * red's two digits followed by four zeros.
 */
#include "generator/colors.h"

#include "generator/hex.h"

#include <cmath>

namespace tindlewick {

std::string HexDigit(std::int16_t digit) {
    return std::string(1, kHexDigits[digit & 0x0F]);
}

std::string ByteToHex(double component) {
    const double low = std::fmod(component, 16.0);
    const double high = std::floor(component / 16.0);
    return HexDigit(static_cast<std::int16_t>(high)) + HexDigit(static_cast<std::int16_t>(low));
}

std::string ColorToHex(std::int32_t color) {
    const double value = color;
    const double blue = std::trunc(value / 256 / 256);
    const double green = std::trunc((value - blue * 256 * 256) / 256);
    const double red = std::trunc(value - blue * 256 * 256 - green * 256);
    return ByteToHex(red) + ByteToHex(green) + ByteToHex(blue);
}

} // namespace tindlewick
