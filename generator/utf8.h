#pragma once

#include <string_view>

namespace tindlewick {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the UTF-8 sequence at text[i] and moves i past it. An invalid or cut-off sequence yields
// U+FFFD and moves i by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

bool IsValidUtf8(std::string_view text);

} // namespace tindlewick
