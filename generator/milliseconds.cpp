#include "generator/milliseconds.h"

#include "generator/number_text.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace tindlewick {
namespace {

// Whole milliseconds below 10^15 are their own digits, already at most 15 of them.
bool isShortWhole(double magnitude) {
    return magnitude < 1e15 && magnitude == std::floor(magnitude);
}

// Digits of a magnitude rounded to 15 significant digits, without trailing zeros, and the power of ten
// of the first digit.
std::pair<std::string, int> significantDigits(double magnitude) {
    const std::string text = ScientificText(magnitude, 14);
    const std::string_view formatted(text);
    const auto e = formatted.find('e');
    std::string digits;
    for (const char c : formatted.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const auto exponentText = formatted.substr(e + (formatted[e + 1] == '+' ? 2 : 1));
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, exponent};
}

} // namespace

std::string MillisecondText(double milliseconds) {
    if (milliseconds == 0)
        return " 0";
    if (!std::isfinite(milliseconds)) // refused by ParseDelay; written as JavaScript would print it
        return std::isnan(milliseconds) ? " NaN" : (milliseconds < 0 ? "-Infinity" : " Infinity");
    std::string out = milliseconds < 0 ? "-" : " ";
    const double magnitude = std::fabs(milliseconds);
    if (isShortWhole(magnitude)) {
        out += std::to_string(static_cast<long long>(magnitude));
        return out;
    }
    const auto [digits, exponent] = significantDigits(magnitude);
    const int digitCount = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= digitCount) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - digitCount), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

} // namespace tindlewick
