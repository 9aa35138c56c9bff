#pragma once
// How values read in the ad layer's log lines: switches as "True" or "False", numbers in their
// shortest decimal form ("5", "0.1", "50").

#include <string>

#include "engine/io/NumberText.h"

namespace peckish::Assets::Script::Common::Ads {

inline const char* BoolText(bool value) {
    return value ? "True" : "False";
}

inline std::string FloatText(float value) {
    return engine::ShortestText(value);
}

}  // namespace peckish::Assets::Script::Common::Ads
