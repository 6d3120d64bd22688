#include "generator/delay.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tindlewick {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string expected(char decimalSeparator) {
    return std::string("a number of seconds such as 5 or 2") + decimalSeparator + "5";
}

} // namespace

DelayResult ParseDelay(std::string_view text, char decimalSeparator) {
    DelayResult result;
    const std::string quoted = "\"" + std::string(text) + "\"";

    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::size_t end = text.size();
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i == end) {
        result.error = DelayResult::Error::Empty;
        result.message = "The delay is empty. Enter " + expected(decimalSeparator) + ", or 0 for no delay.";
        return result;
    }

    // Rebuild the number in the C locale's form for strtod, checking the grammar on the way.
    std::string plain;
    if (text[i] == '+' || text[i] == '-')
        plain += text[i++];
    bool sawDigit = false;
    bool sawSeparator = false;
    bool wellFormed = i < end;
    for (; i < end && wellFormed; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            sawDigit = true;
            plain += c;
        } else if (c == decimalSeparator && !sawSeparator) {
            sawSeparator = true;
            plain += '.';
        } else {
            wellFormed = false;
        }
    }
    if (!wellFormed || !sawDigit) {
        result.error = DelayResult::Error::NotANumber;
        result.message = "The delay " + quoted + " is not a number. Enter " + expected(decimalSeparator) +
                         " (no thousands separators, no exponent).";
        return result;
    }

    const double seconds = std::strtod(plain.c_str(), nullptr);
    if (!std::isfinite(seconds * 1000) || seconds * 1000 > kMaxDelayMilliseconds) {
        result.error = DelayResult::Error::TooLarge;
        result.message = "The delay " + quoted + " is too long: browsers hold at most 2147483" +
                         decimalSeparator + "647 seconds (about 24.8 days).";
        return result;
    }
    result.seconds = seconds;
    return result;
}

} // namespace tindlewick
