// The modern style: a style sheet for the head, a button, and an in-page dialog with its script to paste
// just before </body>. Called through BuildSnippets and CheckPopupSettings (popup.h).
#pragma once

#include "generator/popup.h"

#include <string>
#include <vector>

namespace tindlewick {

std::vector<Problem> CheckModernSettings(const PopupSettings& settings);
void BuildModernSnippets(const PopupSettings& settings, GeneratorState& state, const Sha384Function& sha384);

// The preview page around the three snippets, in UTF-8.
std::string BuildModernPage(const GeneratorState& state);

} // namespace tindlewick
