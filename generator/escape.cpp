/*
 * Escapes text for the places the generated page puts it: JavaScript strings, HTML attributes and
 * text, mailto addresses and subjects, URLs and CSS values. Each form has a 256-entry table of the
 * bytes that need work; escapeRuns copies everything else in runs and calls a per-form escaper for
 * each marked byte, which appends the replacement and says where reading resumes, so one escape
 * may consume several bytes. Every function appends to the caller's string and keeps no state.
 */
#include "generator/escape.h"

#include "generator/hex.h"
#include "generator/milliseconds.h"
#include "generator/utf8.h"

#include <array>

namespace tindlewick {
namespace {

using ByteSet = std::array<bool, 256>;

// Marks the listed bytes, plus every byte below 0x20 with controls and every byte from 0x7F with
// nonAscii.
constexpr ByteSet makeSet(std::string_view bytes, bool controls, bool nonAscii) {
    ByteSet set{};
    for (const char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 256; ++c) {
        if ((controls && c < 0x20) || (nonAscii && c >= 0x7F))
            set[static_cast<std::size_t>(c)] = true;
    }
    return set;
}

// Copies runs of ordinary bytes in one piece and hands each byte of `special` to escapeAt, which
// appends its replacement and returns the index of the next unread byte.
template <typename EscapeAt>
void escapeRuns(std::string& out, std::string_view text, const ByteSet& special, EscapeAt escapeAt) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && !special[static_cast<unsigned char>(text[run])])
            ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size())
            break;
        i = escapeAt(out, run);
    }
}

// U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
bool isLineSeparatorAt(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
           static_cast<unsigned char>(text[i + 1]) == 0x80 &&
           (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
            static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

// The lead byte 0xE2 is marked so that U+2028 and U+2029, which end a line in older JavaScript,
// reach the escaper; other characters starting with 0xE2 are copied back unchanged. The controls
// include tab, which is then copied as it is.
constexpr ByteSet kJsSpecial = makeSet("\\\"'<\xE2", true, false);
// Plain attributes leave "<" and ">" as they are; the markup variant also escapes them, and text
// escapes no quotes.
constexpr ByteSet kHtmlSpecial = makeSet("&'\"\r\n", false, false);
constexpr ByteSet kHtmlMarkupSpecial = makeSet("&'\"\r\n<>", false, false);
constexpr ByteSet kHtmlTextSpecial = makeSet("&<>\r\n", false, false);
// "?" is encoded in an address, where it would start the query, but kept in a subject; both encode
// blanks, controls and bytes from 0x7F.
constexpr ByteSet kAddressSpecial = makeSet("\"#%&'<>?\\`{} ", true, true);
constexpr ByteSet kSubjectSpecial = makeSet("\"#%&'<>\\`{} ", true, true);

constexpr ByteSet complement(const ByteSet& set) {
    ByteSet out{};
    for (std::size_t c = 0; c < out.size(); ++c)
        out[c] = !set[c];
    return out;
}
// Every non-ASCII byte is kept, as browsers encode it themselves.
constexpr ByteSet kUrlSpecial = [] {
    // The listed characters are kept; every other ASCII byte, blank and controls included, becomes
    // %XX.
    ByteSet set = complement(makeSet("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "!$%&'()*+,-./:;=?@_~",
                                     false, false));
    for (std::size_t c = 0x80; c < set.size(); ++c)
        set[c] = false;
    return set;
}();
// Letters, digits, blanks and the signs of colours and lengths pass; every other byte, non-ASCII
// included, is escaped.
constexpr ByteSet kCssSpecial =
    complement(makeSet("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                       " \t\n\f\r#%(),./+-",
                       false, false));

enum class Blanks { EncodeAll, KeepInside };

// KeepInside leaves blanks literal up to the last non-blank and encodes the trailing ones: "Hi
// there  " gives "Hi there%20%20". In an all-blank text every blank is encoded.
void percentEncode(std::string& out, std::string_view text, const ByteSet& special, Blanks blanks) {
    std::size_t keepBlanksUpTo = 0;
    if (blanks == Blanks::KeepInside) {
        keepBlanksUpTo = text.size();
        while (keepBlanksUpTo > 0 && text[keepBlanksUpTo - 1] == ' ')
            --keepBlanksUpTo;
    }
    escapeRuns(out, text, special, [&](std::string& to, std::size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' && i < keepBlanksUpTo) {
            to += ' ';
        } else {
            to += '%';
            AppendHexByte(to, c);
        }
        return i + 1;
    });
}

// The escape of the special byte at text[i] inside a JavaScript string; returns the next unread index.
std::size_t appendJsEscape(std::string& out, std::string_view text, std::size_t i, LineBreaks lineBreaks) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (c) {
    // Both quote kinds get a backslash, so the result fits between either.
    case '\\':
    case '"':
    case '\'':
        out += '\\';
        out += c;
        return i + 1;
    // Exact keeps a lone "\r"; otherwise "\r", "\n" and "\r\n" each become one "\n".
    case '\r':
        if (lineBreaks == LineBreaks::Exact) {
            out += "\\r";
            return i + 1;
        }
        out += "\\n";
        return next == '\n' ? i + 2 : i + 1;
    case '\n':
        out += "\\n";
        return i + 1;
    case '\t':
        out += c;
        return i + 1;
    case '<':
        // "</script>" would end the element and "<!--" would change how it is parsed.
        out += next == '/' ? "<\\" : next == '!' ? "\\x3C" : "<";
        // The "/" after "<\" is copied on the next pass, so the markup shows "<\/" while the
        // string still holds "</".
        return i + 1;
    default:
        break;
    }
    if (isLineSeparatorAt(text, i)) {
        out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        return i + 3;
    }
    // Remaining controls become \x and two hex digits, such as \x00 for a NUL.
    if (static_cast<unsigned char>(c) < 0x20) {
        out += "\\x";
        AppendHexByte(out, static_cast<unsigned char>(c));
    } else {
        out += c; // a lead byte of some other character
    }
    return i + 1;
}

} // namespace

void AppendJsString(std::string& to, std::string_view text, LineBreaks lineBreaks) {
    escapeRuns(to, text, kJsSpecial,
               [&](std::string& out, std::size_t i) { return appendJsEscape(out, text, i, lineBreaks); });
}

// With kHtmlSpecial, "<" and ">" never arrive here, so those cases serve only the markup set; the
// default branch is "\n".
static void appendAttribute(std::string& to, std::string_view text, const ByteSet& special) {
    escapeRuns(to, text, special, [&](std::string& out, std::size_t i) {
        switch (text[i]) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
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
        default:
            out += "&#10;";
        }
        return i + 1;
    });
}

void AppendHtmlAttribute(std::string& to, std::string_view text) {
    appendAttribute(to, text, kHtmlSpecial);
}

void AppendMarkupAttribute(std::string& to, std::string_view text) {
    appendAttribute(to, text, kHtmlMarkupSpecial);
}

// Passes the empty string, http:, https: and mailto: in any case, and a path from the site's root.
// "//host" and "/\host" are refused, as browsers read both as another host, and so is any tab or
// line break, which URL parsers drop ("/\t/host" would become "//host"). A relative "page.html" or
// any other scheme is refused too.
bool IsSafeUrl(std::string_view url) {
    const auto startsWithNoCase = [url](std::string_view scheme) {
        if (url.size() < scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if ((url[i] >= 'A' && url[i] <= 'Z' ? char(url[i] - 'A' + 'a') : url[i]) != scheme[i])
                return false;
        return true;
    };
    if (url.empty() || startsWithNoCase("http:") || startsWithNoCase("https:") || startsWithNoCase("mailto:"))
        return true;
    return url.starts_with('/') && (url.size() == 1 || (url[1] != '/' && url[1] != '\\')) &&
           url.find_first_of("\t\n\r") == std::string_view::npos;
}

void AppendUrlAttribute(std::string& to, std::string_view url) {
    // An unsafe address is replaced, not escaped, before the markup escape.
    AppendMarkupAttribute(to, IsSafeUrl(url) ? url : kUnsafeUrlPlaceholder);
}

void AppendHtmlText(std::string& to, std::string_view text, LineBreaks lineBreaks) {
    escapeRuns(to, text, kHtmlTextSpecial, [&](std::string& out, std::size_t i) {
        const char c = text[i];
        if (c == '&' || c == '<' || c == '>') {
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
        } else if (lineBreaks == LineBreaks::Exact) {
            out += c == '\r' ? "&#13;" : "&#10;";
        } else {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        return i + 1;
    });
}

// An address has no business holding a blank, and Chromium dropped one at the end of an address
// that started with "//" (it read a host there), so every blank in it is encoded.
void AppendMailtoAddress(std::string& to, std::string_view text) {
    if (!text.empty() && text.front() == '/') {
        // Any leading "/", not only "//": after "mailto:/" even a path resolves its "." and ".." parts.
        to += "%2F";
        text.remove_prefix(1);
    }
    percentEncode(to, text, kAddressSpecial, Blanks::EncodeAll);
}

void AppendMailtoSubject(std::string& to, std::string_view text) {
    // Blanks inside the subject stay readable; only trailing ones are encoded.
    percentEncode(to, text, kSubjectSpecial, Blanks::KeepInside);
}

void AppendValidUrl(std::string& to, std::string_view url) {
    percentEncode(to, url, kUrlSpecial, Blanks::EncodeAll);
}

void AppendCssValue(std::string& to, std::string_view text) {
    escapeRuns(to, text, kCssSpecial, [&](std::string& out, std::size_t i) {
        // One escape per character, ended by a blank so that what follows is never read as a digit.
        std::size_t next = i;
        // DecodeUtf8 moves next past the whole character, so a multi-byte character gets one
        // escape: "é" becomes a backslash, the hex digits of its code without leading zeros, and a
        // blank.
        char32_t c = DecodeUtf8(text, next);
        std::string digits;
        // A do-while, so that a NUL still yields the digit 0.
        do {
            digits.insert(digits.begin(), kHexDigits[c & 0x0F]);
            c >>= 4;
        } while (c != 0);
        out += '\\' + digits + ' ';
        return next;
    });
}

void AppendJsNumber(std::string& to, double number) {
    const std::string text = MillisecondText(number);
    // A leading blank in MillisecondText's result is dropped, so the number never starts with one
    // in the script.
    to += text.front() == ' ' ? std::string_view(text).substr(1) : std::string_view(text);
}

} // namespace tindlewick
