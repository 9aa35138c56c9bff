#pragma once
// Numbers as the shortest decimal text that reads back as the same value, laid out as
// std::to_chars does without a format: fixed or exponent notation, whichever is shorter (fixed on a
// tie), such as "0.1", "1e-05", "123456789012345680000". The trace, stored JSON and log lines all
// write their numbers through here, so every build writes the same bytes.

#include <string>
#include <string_view>

namespace engine {

// Appends the shortest text of value (a float by its own digits, not the double's); "inf", "-inf" or
// "nan" for values that are not finite.
void AppendShortest(std::string& out, float value);
void AppendShortest(std::string& out, double value);
std::string ShortestText(float value);
std::string ShortestText(double value);

// Reads a whole decimal number (as std::from_chars does: no leading "+" or spaces); false when the
// text is not one.
bool ReadDouble(std::string_view text, double* value);

}  // namespace engine
