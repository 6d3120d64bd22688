/*
 * Splits an inline style attribute into its declarations, keeps the lowered value of five
 * properties with any !important removed, and judges from them whether the element is kept out of
 * sight. Left and top are read as lengths in pixels and only matter when the element is positioned
 * absolute or fixed.
 */
#include "provider/inline_style.h"

#include "generator/ascii_text.h"
#include "generator/number_text.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace tindlewick::provider {
namespace {

constexpr double kOffScreenPixels = 500;
constexpr double kPixelsPerEm = 16;

// A declaration's value without a trailing !important.
std::string valueOf(std::string_view text) {
    // Lowering first lets "!IMPORTANT" match too; "none !important" becomes "none".
    std::string value = AsciiLowered(Trimmed(text));
    const std::size_t bang = value.rfind('!');
    if (bang != std::string::npos && Trimmed(std::string_view(value).substr(bang + 1)) == "important")
        value = std::string(Trimmed(std::string_view(value).substr(0, bang)));
    return value;
}

bool farOffScreen(std::string_view length) {
    double number = 0;
    const char* end = length.data() + length.size();
    // ReadDouble's returned pointer marks where the unit starts: "-40em" gives -40 and "em", so
    // -640px, which counts as far off screen.
    const auto [unitStart, error] = ReadDouble(length.data(), end, number);
    if (error != std::errc())
        return false;
    const std::string_view unit(unitStart, static_cast<std::size_t>(end - unitStart));
    // Units other than em, rem or px (percentages, vw) give 0, so they never hide.
    const double pixels = unit == "em" || unit == "rem"  ? number * kPixelsPerEm
                          : unit == "px" || unit.empty() ? number
                                                         : 0;
    return pixels <= -kOffScreenPixels;
}

struct Declarations {
    std::string display, visibility, position, left, top;
};

Declarations declarationsOf(std::string_view style) {
    Declarations found;
    while (!style.empty()) {
        // With no semicolon left, find gives npos and the rest of the text is the last
        // declaration.
        const std::size_t end = std::min(style.find(';'), style.size());
        const std::string_view declaration = style.substr(0, end);
        // The separator is skipped only when one was found, so the loop ends once the text is used
        // up.
        style.remove_prefix(end == style.size() ? end : end + 1);
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string property = AsciiLowered(Trimmed(declaration.substr(0, colon)));
        // Any other property, or one spelt with a prefix, is ignored.
        std::string* slot = property == "display"      ? &found.display
                            : property == "visibility" ? &found.visibility
                            : property == "position"   ? &found.position
                            : property == "left"       ? &found.left
                            : property == "top"        ? &found.top
                                                       : nullptr;
        if (slot != nullptr)
            *slot = valueOf(declaration.substr(colon + 1));
    }
    return found;
}

} // namespace

bool StyleHidesElement(std::string_view style) {
    const Declarations d = declarationsOf(style);
    // Offsets of a static or relative element do not take it off screen, so left and top are read
    // only here.
    const bool positioned = d.position == "absolute" || d.position == "fixed";
    return d.display == "none" || d.visibility == "hidden" || d.visibility == "collapse" ||
           (positioned && (farOffScreen(d.left) || farOffScreen(d.top)));
}

} // namespace tindlewick::provider
