#include <fmt/format.h>

#include <cstdlib>

#include "engine/io/NumberLayout.h"
#include "engine/io/NumberText.h"

// The browser's C++ library has no floating-point std::to_chars. fmt finds the same shortest digits
// (both are exact shortest round-trip algorithms); they are laid out here the way to_chars lays them.

namespace engine {

void AppendShortest(std::string& out, float value) {
    out += LayoutAsToChars(fmt::format("{}", value), static_cast<double>(value));
}

void AppendShortest(std::string& out, double value) {
    out += LayoutAsToChars(fmt::format("{}", value), static_cast<double>(value));
}

std::string ShortestText(float value) {
    return LayoutAsToChars(fmt::format("{}", value), static_cast<double>(value));
}

std::string ShortestText(double value) {
    return LayoutAsToChars(fmt::format("{}", value), static_cast<double>(value));
}

bool ReadDouble(std::string_view text, double* value) {
    // from_chars takes no leading "+" or white space, which strtod would.
    if (text.empty() || text[0] == '+' || text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r'))
        return false;
    std::string copy(text);
    char* end = nullptr;
    double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    *value = parsed;
    return true;
}

}  // namespace engine
