// Floating-point numbers to and from text, the same on every build of the core: the standard library's
// <charconv> where it has them, and where it does not (the web build's libc++ lacks floating-point
// from_chars and to_chars), Debian's fast_float to read and printf's exact conversions to write. Neither
// reads or writes by the C locale, which a Qt program sets from the environment.
#pragma once

#include <charconv>
#include <string>

namespace tindlewick {

// Reads a double as std::from_chars does in its general format: no leading blank or '+', a value beyond a
// double's range is result_out_of_range with `value` untouched.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

// `value` in scientific form with `precision` digits after the point, as std::to_chars writes it
// ("1.25000000000000e+03").
std::string ScientificText(double value, int precision);

// `value` in fixed form with `precision` digits after the point ("2147483.647").
std::string FixedText(double value, int precision);

// `value` in fixed form in the fewest digits that read back as the same double ("2.5", "0.0000001").
std::string ShortestFixedText(double value);

namespace portable {
// The web build's ways, built everywhere so that the tests hold them to the standard library's.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);
std::string ScientificText(double value, int precision);
std::string FixedText(double value, int precision);
std::string ShortestFixedText(double value);
} // namespace portable

} // namespace tindlewick
