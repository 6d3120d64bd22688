/*
 * Writes the preview page and the site's files to disk. PreviewPageBytes gives the page's bytes:
 * the modern page as BuildModernPage builds it, and any other page as a fixed frame around the
 * script, body tag and button code, converted from UTF-8 to ISO-8859-1. ReplaceFile writes bytes
 * through a temporary file, and its failures come back as Problems. NoticeAfterOpening, called
 * once the page is written and a browser was tried, decides what to tell the user.
 */
#include "preview/preview_page.h"

#include "generator/hex.h"
#include "generator/modern.h"
#include "generator/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tindlewick {
namespace {

void appendUnitEscape(std::string& out, unsigned unit) {
    out += "\\u";
    AppendHexByte(out, static_cast<unsigned char>(unit >> 8));
    AppendHexByte(out, static_cast<unsigned char>(unit & 0xFF));
}

// The page's eleven writes; each is followed by CR+LF.
template <typename Append> void forEachWrite(const GeneratorState& state, Append append) {
    // The seventh write is kCrLf itself, so an empty line stands between </head> and the body tag.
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
    // The OR of all bytes reaches 0x80 only when some byte has its top bit set; an empty text
    // counts as ASCII.
    return any < 0x80;
}

void appendAsLatin1(std::string& bytes, std::string_view text) {
    if (isAscii(text)) { // nearly every page
        bytes += text;
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        // Code points 0x80 to 0x9F are escaped rather than written as Latin-1 bytes, and so is the
        // U+FFFD that DecodeUtf8 gives for a bad byte.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            bytes += static_cast<char>(static_cast<unsigned char>(cp));
        } else if (cp <= 0xFFFF) {
            appendUnitEscape(bytes, static_cast<unsigned>(cp));
        } else {
            // Above U+FFFF the code point goes out as a surrogate pair: U+1F600 gives v = 0xF600,
            // then 0xD83D and 0xDE00.
            const auto v = static_cast<unsigned>(cp - 0x10000);
            appendUnitEscape(bytes, 0xD800 + (v >> 10));
            appendUnitEscape(bytes, 0xDC00 + (v & 0x3FF));
        }
    }
}

} // namespace

std::string ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return ec.message();
    // The bytes go to path plus ".part" and are renamed over path only once fully written, so a
    // failed write leaves an existing file at path untouched.
    std::filesystem::path temporary = path;
    temporary += ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        const std::string reason = std::strerror(errno);
        std::filesystem::remove(temporary, ec);
        return reason;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return ec.message();
    }
    return {};
}

std::string PreviewPageBytes(const GeneratorState& state) {
    if (state.style == PopupStyle::Modern)
        return BuildModernPage(state); // UTF-8, as its meta element says
    std::string bytes;
    bytes.reserve(state.strScript.size() + state.strBodyTag.size() + state.strButtonCode.size() + 256);
    forEachWrite(state, [&](std::string_view text) { appendAsLatin1(bytes, text); });
    return bytes;
}

std::vector<Problem> WriteSiteFiles(const std::filesystem::path& folder, const std::vector<SiteFile>& files) {
    std::vector<Problem> problems;
    // Every file is tried even after one fails, and each failure becomes its own Problem with the
    // path and the reason.
    for (const SiteFile& file : files) {
        const std::filesystem::path path = folder / file.name;
        if (const std::string reason = ReplaceFile(path, file.bytes); !reason.empty())
            problems.push_back(Problem{Problem::Kind::SiteFileNotWritten, path.string(), reason});
    }
    return problems;
}

Result<WrittenPage> PreviewWriter::Write(std::string_view bytes) const {
    std::vector<Problem> problems;
    for (const auto& folder : {m_folders.program, m_folders.fallback}) {
        const std::filesystem::path path = folder / kPreviewFileName;
        // An empty folder counts as a failure without any attempt, so writing moves on to the
        // fallback.
        const std::string reason = folder.empty() ? "no such folder" : ReplaceFile(path, bytes);
        if (reason.empty())
            return WrittenPage{path, problems.size() == 1};
        problems.push_back(Problem{Problem::Kind::PageNotWritten, path.string(), reason});
    }
    return problems;
}

PreviewNotice PreviewWriter::NoticeAfterOpening(const WrittenPage& page, bool opened) {
    // A fallback page sets m_toldFallback even when no browser opened. KeptInDataFolder can
    // therefore come only with the first fallback page this writer sees, and later ones give None.
    const bool firstInFallback = page.inFallback && !m_toldFallback;
    m_toldFallback = m_toldFallback || page.inFallback;
    if (!opened)
        return PreviewNotice::NoBrowser;
    return firstInFallback ? PreviewNotice::KeptInDataFolder : PreviewNotice::None;
}

} // namespace tindlewick
