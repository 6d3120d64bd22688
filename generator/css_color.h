// Colour text as CSS reads it: the modern style writes the button's colours into a style sheet, so only
// real colours may pass (anything else could end the rule or the style element).
#pragma once

#include <optional>
#include <string>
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

// The least contrast ratio for body text that WCAG 2 level AA asks.
inline constexpr double kLeastTextContrast = 4.5;

// The WCAG 2 contrast ratio, from 1 to 21, of text in one colour on a background of another. A translucent
// text colour is laid over the background. A translucent background is laid over whatever the page has
// under the box, which nobody knows here: over white and over black, and the worse of the two counts.
double ContrastRatio(const CssColor& text, const CssColor& background);

// A ratio as people read it, rounded down to two decimals so that it never shows as passing when it
// does not: "4.47:1", "4.5:1", "21:1".
std::string ContrastRatioText(double ratio);

} // namespace tindlewick
