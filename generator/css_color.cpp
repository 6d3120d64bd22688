/*
 * Parses CSS colour text into red, green and blue from 0 to 255 and alpha from 0 to 1, and
 * measures WCAG contrast. ParseCssColor trims the text and sends it by its shape to the hex
 * reader, to the function reader (which splits the parentheses into arguments, reads each as a
 * number and a unit, then checks the units for rgb or hsl), or to the named-colour table. The
 * contrast side blends translucent colours over an opaque one, converts channels to linear light
 * and compares luminances. Nothing is kept between calls.
 */
#include "generator/css_color.h"

#include "generator/ascii_text.h"
#include "generator/hex.h"
#include "generator/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace tindlewick {
namespace {

// Entries pack red in bits 16 to 23 and blue in the low byte, the reverse of ColorToHex's order;
// the table must stay sorted by the byte order of the names for the binary search in named.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The named colours of CSS, sorted for a binary search.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// The two opaque pages ContrastRatio tries under a translucent background; DarkTextReads uses
// white only.
constexpr CssColor kWhite{255, 255, 255, 1};
constexpr CssColor kBlack{0, 0, 0, 1};

// Unpacks 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
CssColor fromRgb(std::uint32_t rgb, double alpha = 1) {
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), alpha};
}

// Lowers ASCII letters, answers "transparent" outside the table as black with alpha 0, then
// binary-searches: "Red" becomes "red", lower_bound lands on its entry and yields 255, 0, 0, alpha
// 1. A miss gives nothing.
std::optional<CssColor> named(std::string_view text) {
    const std::string name = AsciiLowered(text);
    if (name == "transparent")
        return CssColor{0, 0, 0, 0};
    const auto found = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), name,
                                        [](const NamedColor& c, const std::string& n) { return c.name < n; });
    if (found == std::end(kNamedColors) || found->name != name)
        return std::nullopt;
    return fromRgb(found->rgb);
}

// #rgb, #rgba, #rrggbb and #rrggbbaa.
std::optional<CssColor> hexColor(std::string_view digits) {
    // Only the four CSS lengths count; "#12345" fails here.
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::nullopt;
    // Alpha starts at 255 so the three- and six-digit forms come out opaque.
    std::array<double, 4> channel{0, 0, 0, 255};
    // Short forms spend one digit per channel, long forms two; the loop runs once per channel, so
    // four or eight digits also fill alpha.
    const std::size_t width = n <= 4 ? 1 : 2;
    for (std::size_t i = 0; i * width < n; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int digit = HexDigitValue(digits[i * width + k]);
            // A negative value marks a non-hex character, which rejects the whole colour.
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        // A single digit is doubled by multiplying by 17: "f" gives 15 * 17 = 255 and "8" gives
        // 136, as "88" would.
        channel[i] = width == 1 ? value * 17 : value;
    }
    // Alpha is scaled to 0..1: "#ff000080" gives 128 / 255, about 0.5.
    return CssColor{channel[0], channel[1], channel[2], channel[3] / 255};
}

// One argument of rgb() or hsl(): a number with an optional unit ("%", "deg").
struct Argument {
    double value;
    std::string unit;
};

// Callers pass only nonempty pieces, as text.front() needs. The sign is skipped, then digits with
// at most one point are consumed; no digit at all, or a point as the last numeric character
// ("5."), fails, while ".5" passes. Whatever follows, lowered, becomes the unit unchecked: "-50%"
// gives -50 and "%", "1e3" gives 1 and "e3", which every caller then refuses.
std::optional<Argument> argument(std::string_view text) {
    std::size_t i = text.front() == '+' || text.front() == '-' ? 1 : 0;
    const std::size_t digitsStart = i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits || (point && text[i - 1] == '.'))
        return std::nullopt;
    Argument a{0, AsciiLowered(text.substr(i))};
    // Only the digits and point go to ReadDouble; the sign is applied afterwards, so the reader
    // never sees "+" or "-".
    ReadDouble(text.data() + digitsStart, text.data() + i, a.value);
    if (text.front() == '-')
        a.value = -a.value;
    return a;
}

// Pieces split on commas (legacy syntax, empty pieces kept so they fail) or on runs of blanks.
std::vector<std::string_view> split(std::string_view text, bool commas) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The loop runs one past the end so the last piece is flushed. With commas "1,,2" keeps an
    // empty middle piece that arguments rejects; with blanks a run of blanks yields no pieces.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || (commas ? text[i] == ',' : IsOneOf(text[i], kAsciiWhitespace));
        if (!end)
            continue;
        const std::string_view piece = Trimmed(text.substr(start, i - start));
        if (commas || !piece.empty())
            pieces.push_back(piece);
        start = i + 1;
    }
    return pieces;
}

// The arguments between the parentheses: three separated by commas or blanks, and an optional alpha
// after a fourth comma or, in the blank-separated form, after a slash.
std::optional<std::vector<Argument>> arguments(std::string_view inside) {
    // A comma anywhere picks the legacy form, in which a slash is not allowed: "rgb(1, 2, 3 /
    // 50%)" fails.
    const bool commas = inside.find(',') != std::string_view::npos;
    const std::size_t slash = inside.find('/');
    if (commas && slash != std::string_view::npos)
        return std::nullopt;
    // With no slash, substr with npos takes the whole text.
    std::vector<std::string_view> pieces = split(inside.substr(0, slash), commas);
    if (slash != std::string_view::npos) {
        // "1 2 3 / 0.5": exactly three channels must come before the slash; the text after it,
        // trimmed, becomes the fourth piece even when empty, which the loop below then refuses.
        if (pieces.size() != 3)
            return std::nullopt;
        pieces.push_back(Trimmed(inside.substr(slash + 1)));
    }
    // Three pieces pass in either form, four only with commas or a slash, so "1 2 3 4" fails, as
    // do two or five pieces.
    if (pieces.size() != 3 && !(pieces.size() == 4 && (commas || slash != std::string_view::npos)))
        return std::nullopt;
    std::vector<Argument> out;
    for (const std::string_view piece : pieces) {
        const auto a = piece.empty() ? std::nullopt : argument(piece);
        if (!a)
            return std::nullopt;
        out.push_back(*a);
    }
    return out;
}

double clamp(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

// A missing fourth argument means opaque. A percentage is divided by 100 and a bare number kept,
// both clamped into 0..1 (150% and 2 both give 1); any other unit fails.
std::optional<double> alphaOf(const std::vector<Argument>& args) {
    if (args.size() < 4)
        return 1.0;
    const Argument& a = args[3];
    if (a.unit == "%")
        return clamp(a.value / 100, 0, 1);
    return a.unit.empty() ? std::optional<double>(clamp(a.value, 0, 1)) : std::nullopt;
}

// With commas (the legacy syntax) the three channels are all numbers or all percentages: browsers drop
// a mix such as rgb(50%, 0, 0), which would leave the button without its colour.
std::optional<CssColor> rgbFunction(const std::vector<Argument>& args, bool commas) {
    // Each channel is compared with the first, so in the legacy form all three must carry "%" or
    // none must.
    if (commas &&
        ((args[0].unit == "%") != (args[1].unit == "%") || (args[0].unit == "%") != (args[2].unit == "%")))
        return std::nullopt;
    std::array<double, 3> channel{};
    for (std::size_t i = 0; i < 3; ++i) {
        // 50% gives 50 * 255 / 100 = 127.5, kept unrounded; bare numbers are clamped to 0..255,
        // and any other unit, such as "deg", fails.
        if (args[i].unit == "%")
            channel[i] = clamp(args[i].value * 255 / 100, 0, 255);
        else if (args[i].unit.empty())
            channel[i] = clamp(args[i].value, 0, 255);
        else
            return std::nullopt;
    }
    const auto alpha = alphaOf(args);
    if (!alpha)
        return std::nullopt;
    return CssColor{channel[0], channel[1], channel[2], *alpha};
}

// A bare number counts as degrees; 1turn is 360 degrees, 400grad is 360 and pi rad is 180; other
// units fail.
std::optional<double> hueDegrees(const Argument& hue) {
    if (hue.unit.empty() || hue.unit == "deg")
        return hue.value;
    if (hue.unit == "turn")
        return hue.value * 360;
    if (hue.unit == "grad")
        return hue.value * 0.9;
    if (hue.unit == "rad")
        return hue.value * 180 / 3.14159265358979323846;
    return std::nullopt;
}

std::optional<CssColor> hslFunction(const std::vector<Argument>& args) {
    const auto hue = hueDegrees(args[0]);
    const auto alpha = alphaOf(args);
    // Saturation and lightness must be percentages in either form, while the hue may be a bare
    // number.
    if (!hue || !alpha || args[1].unit != "%" || args[2].unit != "%")
        return std::nullopt;
    // The hue is wrapped into 0..360 even when negative (-30: fmod gives -30, plus 360 gives 330)
    // and counted in 30-degree steps, so h runs from 0 up to below 12.
    const double h = std::fmod(std::fmod(*hue, 360) + 360, 360) / 30;
    const double s = clamp(args[1].value / 100, 0, 1);
    const double l = clamp(args[2].value / 100, 0, 1);
    // The CSS hsl-to-rgb formula per channel, with n 0, 8 and 4 for red, green and blue. hsl(0,
    // 100%, 50%): a = 0.5; red has k = 0 and min(-3, 9, 1) = -3, raised to -1, giving 255 * (0.5 +
    // 0.5) = 255; green and blue reach a min of 1 and give 0.
    const auto channel = [&](double n) {
        const double k = std::fmod(n + h, 12);
        const double a = s * std::min(l, 1 - l);
        return 255 * (l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
    };
    return CssColor{channel(0), channel(8), channel(4), *alpha};
}

std::optional<CssColor> functionColor(std::string_view text) {
    // Needs a "(" and a final ")"; the name is everything before the first "(", so "rgb (" with a
    // blank fails as the name "rgb ".
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || text.back() != ')')
        return std::nullopt;
    const std::string name = AsciiLowered(text.substr(0, open));
    // The slice drops the name, the "(" and the final ")".
    const auto args = arguments(text.substr(open + 1, text.size() - open - 2));
    if (!args)
        return std::nullopt;
    // rgb and rgba are interchangeable, as are hsl and hsla: each takes three or four arguments.
    if (name == "rgb" || name == "rgba")
        return rgbFunction(*args, text.find(',') != std::string_view::npos);
    if (name == "hsl" || name == "hsla")
        return hslFunction(*args);
    return std::nullopt;
}

// The sRGB transfer curve from a 0..255 channel to linear light in 0..1.
double linear(double channel) {
    const double c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// WCAG relative luminance: 0 for black, 1 for white.
double relativeLuminance(const CssColor& color) {
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

// The colour laid over an opaque one, blended as browsers blend, in sRGB.
CssColor over(const CssColor& top, const CssColor& below) {
    // Each channel is mixed by top's alpha and the result is opaque, so below should be opaque
    // too: half-transparent red over white gives 255, 127.5, 127.5.
    const auto blend = [&](double a, double b) { return a * top.alpha + b * (1 - top.alpha); };
    return {blend(top.red, below.red), blend(top.green, below.green), blend(top.blue, below.blue), 1};
}

// The order of the luminances does not matter; white against black gives 1.05 / 0.05 = 21, equal
// colours give 1.
double ratioOf(double luminance1, double luminance2) {
    return (std::max(luminance1, luminance2) + 0.05) / (std::min(luminance1, luminance2) + 0.05);
}

} // namespace

std::optional<CssColor> ParseCssColor(std::string_view text) {
    // An empty or all-blank text gives nothing. The first character picks the reader: "#" first,
    // then any "(" anywhere, else a name.
    const std::string_view color = Trimmed(text);
    if (color.empty())
        return std::nullopt;
    if (color.front() == '#')
        return hexColor(color.substr(1));
    if (color.find('(') != std::string_view::npos)
        return functionColor(color);
    return named(color);
}

bool DarkTextReads(const CssColor& background) {
    // Composited over a white page, then the contrast ratio of black and of white text against it.
    const double luminance = relativeLuminance(over(background, kWhite));
    // ratioOf with 0 is black text's contrast and with 1 white's; a tie goes to black. The two
    // meet near a luminance of 0.179.
    return ratioOf(luminance, 0) >= ratioOf(luminance, 1);
}

double ContrastRatio(const CssColor& text, const CssColor& background) {
    // 21 is the highest ratio possible, so any real pair lowers it. For an opaque background both
    // pages give the same box and so the same ratio.
    double worst = 21;
    for (const CssColor& page : {kWhite, kBlack}) {
        const CssColor box = over(background, page);
        worst = std::min(worst, ratioOf(relativeLuminance(over(text, box)), relativeLuminance(box)));
    }
    return worst;
}

std::string ContrastRatioText(double ratio) {
    // Hundredths, with room for the last bit of a ratio such as 21 that is exact only on paper.
    const long hundredths = std::lround(std::floor(ratio * 100 + 1e-9));
    std::string text = std::to_string(hundredths / 100);
    if (hundredths % 100 != 0) {
        // The tenths print whenever there is a fraction, the hundredths only when they are not
        // zero.
        text += '.' + std::to_string(hundredths % 100 / 10);
        if (hundredths % 10 != 0)
            text += std::to_string(hundredths % 10);
    }
    return text + ":1";
}

} // namespace tindlewick
