#pragma once

#include <string>
#include <string_view>

namespace tindlewick {

// The largest delay a browser timer holds: setTimeout fires at once for more than 2^31 - 1 ms.
inline constexpr double kMaxDelayMilliseconds = 2147483647.0;

struct DelayResult {
    enum class Error { None, Empty, NotANumber, TooLarge };
    Error error = Error::None;
    double seconds = 0;
    std::string message; // for the user, naming the text; empty when error is None

    bool ok() const { return error == Error::None; }
};

// Reads a delay in seconds. Accepted: blanks, an optional sign, digits with at most one decimal
// separator (at least one digit in all), blanks. No thousands separators and no exponent, so that
// "1,000" in a locale with a decimal comma cannot silently mean one second. The separator is the
// locale's, in UTF-8 (some locales use a character outside ASCII, such as U+066B).
DelayResult ParseDelay(std::string_view text, std::string_view decimalSeparator);

} // namespace tindlewick
