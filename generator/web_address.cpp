#include "generator/web_address.h"

#include "generator/ascii_text.h"

namespace tindlewick {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view start) {
    return AsciiLowered(text.substr(0, start.size())) == start;
}

} // namespace

bool HasControlCharacters(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool IsWebAddress(std::string_view text) {
    if (text.find(' ') != std::string_view::npos || HasControlCharacters(text))
        return false;
    const std::size_t schemeEnd = startsWithNoCase(text, "https://")  ? 8
                                  : startsWithNoCase(text, "http://") ? 7
                                                                      : 0;
    // The host is what follows the scheme up to the path, query or fragment: it must not be empty.
    return schemeEnd != 0 && schemeEnd < text.size() && text[schemeEnd] != '/' && text[schemeEnd] != '?' &&
           text[schemeEnd] != '#';
}

} // namespace tindlewick
