// The delay box's text as seconds.
#pragma once

#include "generator/problem.h"

#include <string_view>

namespace tindlewick {

// Reads a delay in seconds. Accepted: blanks, an optional sign, digits with at most one decimal
// separator (at least one digit in all), blanks. No thousands separators and no exponent, so that
// "1,000" in a locale with a decimal comma cannot silently mean one second. The separator is the
// locale's, in UTF-8 (some locales use a character outside ASCII, such as U+066B). A delay longer than
// a browser timer holds (2^31 - 1 ms) is refused: setTimeout would fire at once.
Result<double> ParseDelay(std::string_view text, std::string_view decimalSeparator);

} // namespace tindlewick
