#pragma once

#include <cstdint>
#include <string>

namespace tindlewick {

// Colour value: packed RGB with red in the low byte. Colour text: "#" + ColorToHex(value).
std::string ColorToHex(std::int32_t color);
std::string ByteToHex(double component);
std::string HexDigit(std::int16_t digit);

} // namespace tindlewick
