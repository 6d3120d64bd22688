#include "generator/escape.h"

namespace tindlewick {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHexByte(std::string& out, unsigned char c) {
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
bool isLineSeparatorAt(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
           static_cast<unsigned char>(text[i + 1]) == 0x80 &&
           (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

std::string percentEncode(std::string_view text, std::string_view alsoEncode, bool encodeTrailingBlanks) {
    std::size_t keepBlanksUpTo = text.size();
    if (encodeTrailingBlanks) {
        while (keepBlanksUpTo > 0 && text[keepBlanksUpTo - 1] == ' ')
            --keepBlanksUpTo;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool encode = c < 0x20 || c >= 0x7F || alsoEncode.find(static_cast<char>(c)) != std::string_view::npos ||
                            (c == ' ' && i >= keepBlanksUpTo);
        if (encode) {
            out += '%';
            appendHexByte(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string EscapeJsString(std::string_view text, LineBreaks lineBreaks) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\r':
            if (lineBreaks == LineBreaks::Exact) {
                out += "\\r";
            } else {
                out += "\\n";
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            }
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += c;
            break;
        case '<':
            // "</script>" would end the element and "<!--" would change how it is parsed.
            if (i + 1 < text.size() && text[i + 1] == '/')
                out += "<\\";
            else if (i + 1 < text.size() && text[i + 1] == '!')
                out += "\\x3C";
            else
                out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\x";
                appendHexByte(out, static_cast<unsigned char>(c));
            } else if (isLineSeparatorAt(text, i)) {
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string EscapeHtmlAttribute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string EscapeMailtoAddress(std::string_view text) {
    return percentEncode(text, "\"#%&'<>?\\`{}", false);
}

std::string EscapeMailtoSubject(std::string_view text) {
    return percentEncode(text, "\"#%&'<>\\`{}", true);
}

} // namespace tindlewick
