#pragma once
// The layout std::to_chars gives a number's shortest digits (fixed or exponent notation, whichever
// is shorter, fixed on a tie), made from another shortest text of the same number ("1.5e-05",
// "123.45", "1e+20") and the value itself (a float widened exactly): what the browser build, whose C++
// library lacks floating-point to_chars, writes from fmt's digits. Texts that are not numbers ("inf", "nan")
// come back as they are.

#include <string>
#include <string_view>

namespace engine {

std::string LayoutAsToChars(std::string_view shortest, double value);

}  // namespace engine
