/*
 * Converts through the standard charconv functions, so the locale never affects the text; float
 * and double keep separate template instances.
 */
#include "engine/io/NumberText.h"

#include <charconv>

namespace engine {

namespace {

template <class T>
void Append(std::string& out, T value) {
    // The longest results, such as -2.2250738585072014e-308, take 24 characters, so 64 suffice.
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

void AppendShortest(std::string& out, float value) {
    Append(out, value);
}

void AppendShortest(std::string& out, double value) {
    Append(out, value);
}

std::string ShortestText(float value) {
    std::string out;
    Append(out, value);
    return out;
}

std::string ShortestText(double value) {
    std::string out;
    Append(out, value);
    return out;
}

bool ReadDouble(std::string_view text, double* value) {
    double parsed = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "1.5x" parses but stops at the x, and "1e999" is out of range; both leave *value untouched.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    *value = parsed;
    return true;
}

}  // namespace engine
