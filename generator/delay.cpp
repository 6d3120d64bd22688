#include "generator/delay.h"

#include "generator/ascii_text.h"
#include "generator/number_text.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace tindlewick {
namespace {

// setTimeout fires at once for more than 2^31 - 1 milliseconds.
constexpr double kLargestDelayMilliseconds = 2147483647.0;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number in the C locale's form ("-2.5" for "-2,5"), or nothing when the text breaks the grammar.
std::optional<std::string> plainNumber(std::string_view text, std::string_view decimalSeparator) {
    std::string plain;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        plain += text[i++];
    bool sawDigit = false;
    bool sawSeparator = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            sawDigit = true;
            plain += text[i];
        } else if (!sawSeparator && !decimalSeparator.empty() &&
                   text.substr(i).starts_with(decimalSeparator)) {
            sawSeparator = true;
            plain += '.';
            i += decimalSeparator.size() - 1;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    return plain;
}

// from_chars ignores the C locale, which a Qt program sets from the environment (strtod would read
// "2.5" as 2 under a decimal comma). Beyond a double's range the number is infinite or no delay at all.
double seconds(const std::string& plain) {
    double value = 0;
    const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
    const auto [last, ec] = ReadDouble(first, plain.data() + plain.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const auto integerDigit = plain.find_first_of("123456789");
        const bool large = integerDigit != std::string::npos && integerDigit < plain.find('.');
        value = large ? HUGE_VAL : 0.0;
    }
    return value;
}

std::string largestDelaySeconds() {
    return FixedText(kLargestDelayMilliseconds / 1000, 3);
}

} // namespace

Result<double> ParseDelay(std::string_view text, std::string_view decimalSeparator) {
    const std::string_view number = Trimmed(text, " \t");
    if (number.empty())
        return Problem{Problem::Kind::DelayEmpty, std::string(text), {}};
    const std::optional<std::string> plain = plainNumber(number, decimalSeparator);
    if (!plain)
        return Problem{Problem::Kind::DelayNotANumber, std::string(text), {}};
    const double value = seconds(*plain);
    if (!std::isfinite(value * 1000) || value * 1000 > kLargestDelayMilliseconds)
        return Problem{Problem::Kind::DelayTooLong, std::string(text), largestDelaySeconds()};
    return value;
}

} // namespace tindlewick
