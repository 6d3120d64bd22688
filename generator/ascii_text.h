// Small text helpers for the ASCII syntax the core reads: delays, CSS colours, form addresses and the
// attributes of a provider's form. Letters outside ASCII are never folded.
#pragma once

#include <string>
#include <string_view>

namespace tindlewick {

// What HTML and CSS take for white space.
inline constexpr std::string_view kAsciiWhitespace = " \t\n\r\f";

inline bool IsOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

inline std::string_view Trimmed(std::string_view text, std::string_view blanks = kAsciiWhitespace) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

inline std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace tindlewick
