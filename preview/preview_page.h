#pragma once

#include "generator/popup.h"

#include <string>

namespace tindlewick {

inline constexpr std::string_view kPreviewFileName = "preview.htm";

// The page as text (UTF-8): the three snippets in a minimal page, each write followed by CR+LF.
std::string PreviewPageText(const GeneratorState& state);

// The page as the bytes of its declared charset, ISO-8859-1, one byte a character. Characters the
// charset cannot hold, and U+0080 to U+009F (which browsers read as windows-1252), become \uXXXX
// escapes: every such character stands inside a script string, where the escape means the same.
std::string PreviewPageBytes(const GeneratorState& state);

// Writes the page bytes to path, replacing the file only once the new one is complete. On failure
// returns false and sets error to the reason.
bool WritePreviewPage(const std::string& path, const GeneratorState& state, std::string& error);

} // namespace tindlewick
