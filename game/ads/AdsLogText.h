#pragma once
// How values read in the ad layer's log lines: switches as "True" or "False", numbers in their
// shortest decimal form ("5", "0.1", "50").

#include <charconv>
#include <string>

namespace peckish::Assets::Script::Common::Ads {

inline const char* BoolText(bool value) {
    return value ? "True" : "False";
}

inline std::string FloatText(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace peckish::Assets::Script::Common::Ads
