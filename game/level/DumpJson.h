#pragma once
// How level content and level dumps write JSON: numbers rounded to four decimals (never "-0"), and
// objects and arrays on one line with a space after each separator.

#include <nlohmann/json.hpp>
#include <string>

namespace peckish {

double DumpRound(float v);
std::string InlineJson(const nlohmann::ordered_json& j);

}  // namespace peckish
