#include "preview/preview_page.h"

#include "generator/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tindlewick {
namespace {

void appendUnitEscape(std::string& out, unsigned unit) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 0xF];
}

} // namespace

namespace {

// The page's eleven writes; each is followed by CR+LF.
template <typename Append> void forEachWrite(const GeneratorState& state, Append append) {
    for (const std::string_view write : {
             std::string_view("<html>"),
             std::string_view("<head>"),
             std::string_view("<title>Harrowlight</title>"),
             std::string_view("<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>"),
             std::string_view(state.strScript),
             std::string_view("</head>"),
             kCrLf,
             std::string_view(state.strBodyTag),
             std::string_view(state.strButtonCode),
             std::string_view("</body>"),
             std::string_view("</html>"),
         }) {
        append(write);
        append(kCrLf);
    }
}

bool isAscii(std::string_view text) {
    // No early exit, so the compiler can vectorise the scan of a whole piece.
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

void appendAsLatin1(std::string& bytes, std::string_view text) {
    if (isAscii(text)) { // nearly every page
        bytes += text;
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            bytes += static_cast<char>(static_cast<unsigned char>(cp));
        } else if (cp <= 0xFFFF) {
            appendUnitEscape(bytes, static_cast<unsigned>(cp));
        } else {
            const auto v = static_cast<unsigned>(cp - 0x10000);
            appendUnitEscape(bytes, 0xD800 + (v >> 10));
            appendUnitEscape(bytes, 0xDC00 + (v & 0x3FF));
        }
    }
}

std::size_t pageSizeHint(const GeneratorState& state) {
    return state.strScript.size() + state.strBodyTag.size() + state.strButtonCode.size() + 256;
}

} // namespace

std::string PreviewPageText(const GeneratorState& state) {
    std::string page;
    page.reserve(pageSizeHint(state));
    forEachWrite(state, [&](std::string_view text) { page += text; });
    return page;
}

std::string PreviewPageBytes(const GeneratorState& state) {
    std::string bytes;
    bytes.reserve(pageSizeHint(state));
    forEachWrite(state, [&](std::string_view text) { appendAsLatin1(bytes, text); });
    return bytes;
}

bool WritePreviewPage(const std::string& path, const GeneratorState& state, std::string& error) {
    const std::string bytes = PreviewPageBytes(state);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::strerror(errno);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            error = std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace tindlewick
