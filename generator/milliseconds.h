// A delay in milliseconds as the generated scripts write it.
#pragma once

#include <string>

namespace tindlewick {

// A blank before values of 0 or more, 15 significant digits, a period as decimal separator, no exponent,
// no trailing zeros (" 5000", " 1.5", "-3000").
std::string MillisecondText(double milliseconds);

} // namespace tindlewick
