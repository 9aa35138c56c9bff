#include "engine/io/NumberLayout.h"

#include <fmt/format.h>

#include <cstdlib>

namespace engine {

namespace {

// Lays out "D" x 10^(X - len(D) + 1), D the significant digits of value and X the exponent of the
// first.
std::string Layout(bool negative, const std::string& digits, int exponent, double value) {
    const int n = static_cast<int>(digits.size());
    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    sci += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) sci += '0';
    sci += std::to_string(magnitude);
    std::string fixed;
    if (exponent >= 0) {
        if (n <= exponent + 1) {
            // A whole number wider than its digits: to_chars writes the value's exact digits.
            fixed = fmt::format("{:.0f}", value < 0 ? -value : value);
        } else {
            fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace

std::string LayoutAsToChars(std::string_view view, double value) {
    const std::string text(view);
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return text;  // inf, nan
    std::string digits;
    int pointAt = -1;  // digits before the point
    int exponent = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            pointAt = static_cast<int>(digits.size());
        } else if (c == 'e' || c == 'E') {
            exponent = std::atoi(text.c_str() + i + 1);
            break;
        } else {
            digits += c;
        }
    }
    if (pointAt < 0) pointAt = static_cast<int>(digits.size());
    // Leading zeros ("0.001") move the first significant digit; trailing ones are not significant.
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return negative ? "-0" : "0";
    int x = exponent + pointAt - 1 - static_cast<int>(first);
    digits = digits.substr(first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return Layout(negative, digits, x, value);
}

}  // namespace engine
