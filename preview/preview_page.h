// The preview page: the three snippets in a minimal page, and where it is written.
#pragma once

#include "generator/popup.h"
#include "generator/problem.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tindlewick {

inline constexpr std::string_view kPreviewFileName = "preview.htm";

// The page as the bytes of its declared charset, ISO-8859-1, one byte a character. Characters the
// charset cannot hold, and U+0080 to U+009F (which browsers read as windows-1252), become \uXXXX
// escapes: every such character stands inside a script string, where the escape means the same.
std::string PreviewPageBytes(const GeneratorState& state);

// Writes the bytes beside `path` (its folder created when missing), then renames them over it, so that a
// file is replaced only once complete; the system's reason when that failed, else empty.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Writes the box's separate files into `folder` (created when missing), each replaced only once complete.
// A SiteFileNotWritten problem for each file that could not be written.
std::vector<Problem> WriteSiteFiles(const std::filesystem::path& folder, const std::vector<SiteFile>& files);

// Where the page goes: the program's own folder, or, when that cannot be written, the user's data
// folder (created when missing).
struct PreviewFolders {
    std::filesystem::path program;
    std::filesystem::path fallback;
};

struct WrittenPage {
    std::filesystem::path path;
    bool inFallback = false;
};

// What the user is to be told once the page has been handed to the browser.
enum class PreviewNotice {
    None,
    NoBrowser,        // nothing could be started; the user opens the page at its path
    KeptInDataFolder, // the first page that went to the data folder
};

// The one place that decides where a preview page goes and what the user hears of it.
class PreviewWriter {
  public:
    explicit PreviewWriter(PreviewFolders folders) : m_folders(std::move(folders)) {}

    // Writes preview.htm into the program's folder, else into the data folder. A page is replaced only
    // once the new one is complete, and nothing is left beside it on failure. When neither folder
    // takes it, one PageNotWritten problem for each, in that order.
    Result<WrittenPage> Write(std::string_view bytes) const;

    // The fallback is told once a run; a failed start tells the path instead, which says it too.
    PreviewNotice NoticeAfterOpening(const WrittenPage& page, bool opened);

  private:
    PreviewFolders m_folders;
    bool m_toldFallback = false;
};

} // namespace tindlewick
