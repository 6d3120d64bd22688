#include "generator/delay.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tindlewick {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string expected(std::string_view decimalSeparator) {
    return "a number of seconds such as 5 or 2" + std::string(decimalSeparator) + "5";
}

} // namespace

DelayResult ParseDelay(std::string_view text, std::string_view decimalSeparator) {
    DelayResult result;
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';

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
        } else if (!sawSeparator && !decimalSeparator.empty() &&
                   text.substr(i, end - i).starts_with(decimalSeparator)) {
            sawSeparator = true;
            plain += '.';
            i += decimalSeparator.size() - 1;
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

    // from_chars ignores the C locale, which a Qt program sets from the environment (strtod would read
    // "2.5" as 2 under a decimal comma).
    double seconds = 0;
    const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
    const auto [last, ec] = std::from_chars(first, plain.data() + plain.size(), seconds);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: too large, or so small that it is no delay at all.
        const auto integerDigit = plain.find_first_of("123456789");
        const bool large = integerDigit != std::string::npos && integerDigit < plain.find('.');
        seconds = large ? HUGE_VAL : 0.0;
    }
    if (!std::isfinite(seconds * 1000) || seconds * 1000 > kMaxDelayMilliseconds) {
        result.error = DelayResult::Error::TooLarge;
        result.message = "The delay " + quoted + " is too long: browsers hold at most 2147483" +
                         std::string(decimalSeparator) + "647 seconds (about 24.8 days).";
        return result;
    }
    result.seconds = seconds;
    return result;
}

} // namespace tindlewick
