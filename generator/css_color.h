// Colour text as CSS reads it: the modern style writes the button's colours into a style sheet, so only
// real colours may pass (anything else could end the rule or the style element).
#pragma once

#include <optional>
#include <string_view>

namespace tindlewick {

struct CssColor {
    double red, green, blue; // 0 to 255
    double alpha;            // 0 to 1
};

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", a colour name (any case), "transparent", or
// rgb()/rgba()/hsl()/hsla() with commas or blanks (and "/ alpha"); blanks around it allowed. Anything else:
// nothing.
std::optional<CssColor> ParseCssColor(std::string_view text);

// Whether black text reads better than white on this background (over a white page).
bool DarkTextReads(const CssColor& background);

} // namespace tindlewick
