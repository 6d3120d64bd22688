/*
 * Reads and writes doubles as text in two ways behind one set of four functions. The portable
 * namespace, built for Emscripten or when TINDLEWICK_PORTABLE_NUMBERS is defined, reads with
 * fast_float and writes with snprintf. The functions outside it forward to portable under
 * Emscripten and otherwise call std::from_chars and std::to_chars directly. With
 * TINDLEWICK_PORTABLE_NUMBERS on a native build, both ways are built side by side.
 */
#include "generator/number_text.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

#if defined(__EMSCRIPTEN__) || defined(TINDLEWICK_PORTABLE_NUMBERS)
#include <fast_float/fast_float.h>
#endif

namespace tindlewick {

#if defined(__EMSCRIPTEN__) || defined(TINDLEWICK_PORTABLE_NUMBERS)
namespace portable {
namespace {

// printf's conversions are exact (correctly rounded) in glibc and in the web build's musl.
std::string printed(const char* format, int precision, double value) {
    char buffer[400]; // the longest fixed form of a double is some 330 characters
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, value);
    // A negative snprintf result is an encoding error and gives an empty string.
    return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

// Digits ("125") and the power of ten of the first one (2 for 1.25e2) as fixed text without trailing zeros
// after the point.
std::string fixedFromDigits(bool negative, const std::string& digits, int exponent) {
    // Example: digits "125" with exponent 2 give "125", with 0 give "1.25", with 4 give "12500"
    // and with -3 give "0.00125".
    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        // A first digit at 10^exponent needs -exponent-1 zeros between the point and the digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole)
        return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    double read = 0;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, read);
    // On a parse error `value` is left untouched and fast_float's position and error are passed
    // on.
    if (result.ec != std::errc())
        return {result.ptr, result.ec};
    // fast_float gives a value beyond the range as infinity or zero, where std::from_chars refuses it.
    const std::string_view text(first, static_cast<std::size_t>(result.ptr - first));
    // Only the part before the exponent tells whether the written value was zero: "1e-400" reads
    // as 0 but has a non-zero mantissa, so it is refused, while "0e999" is a true zero.
    const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
    const bool nonZero = mantissa.find_first_of("123456789") != std::string_view::npos;
    const bool named = text.find_first_of("iInN") != std::string_view::npos; // inf, nan
    // Text naming inf or nan is let through even though it reads as infinity or NaN.
    if (!named && (std::isinf(read) || (read == 0 && nonZero)))
        return {result.ptr, std::errc::result_out_of_range};
    value = read;
    return {result.ptr, std::errc()};
}

std::string ScientificText(double value, int precision) {
    return printed("%.*e", precision, value);
}

std::string FixedText(double value, int precision) {
    return printed("%.*f", precision, value);
}

std::string ShortestFixedText(double value) {
    // Zero keeps its sign as "-0"; infinity and NaN go to printf with no decimals.
    if (value == 0 || !std::isfinite(value))
        return std::signbit(value) && value == 0 ? "-0" : value == 0 ? "0" : printed("%.*f", 0, value);
    // From 2^53 on every double is a whole number, and its fixed form is all of its digits.
    if (std::fabs(value) >= 0x1p53)
        return printed("%.*f", 0, value);
    // Tries 1 to 17 significant digits and takes the first text that reads back as the same
    // double; 17 are enough for any double. Example: 2.5 at one digit prints "2e+00", which reads
    // as 2, so two digits give "2.5e+00" and then "2.5".
    for (int significant = 1; significant <= 17; ++significant) {
        const std::string text = printed("%.*e", significant - 1, value);
        double back = 0;
        fast_float::from_chars(text.data(), text.data() + text.size(), back);
        if (back != value)
            continue;
        const std::size_t e = text.find('e');
        std::string digits;
        for (const char c : text.substr(0, e))
            if (c >= '0' && c <= '9')
                digits += c;
        // Trailing zeros of the mantissa are dropped, but one digit always stays.
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        return fixedFromDigits(value < 0, digits, std::stoi(text.substr(e + 1)));
    }
    return printed("%.*f", 17, value);
}

} // namespace portable
#endif

#ifdef __EMSCRIPTEN__
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return portable::ReadDouble(first, last, value);
}
std::string ScientificText(double value, int precision) {
    return portable::ScientificText(value, precision);
}
std::string FixedText(double value, int precision) {
    return portable::FixedText(value, precision);
}
std::string ShortestFixedText(double value) {
    return portable::ShortestFixedText(value);
}
#else
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

namespace {
// Without a precision, to_chars writes the shortest text that reads back to the same value, which
// ShortestFixedText relies on; any error gives an empty string.
std::string charsOf(double value, std::chars_format format, int precision = -1) {
    char buffer[400];
    const auto [end, ec] = precision < 0
                               ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
                               : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
} // namespace

std::string ScientificText(double value, int precision) {
    return charsOf(value, std::chars_format::scientific, precision);
}
std::string FixedText(double value, int precision) {
    return charsOf(value, std::chars_format::fixed, precision);
}
std::string ShortestFixedText(double value) {
    return charsOf(value, std::chars_format::fixed);
}
#endif

} // namespace tindlewick
