#pragma once
// Every clip the game plays, by the name it asks for ("Sound/" + name), rendered and mastered.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundgen/Signal.h"

namespace peckish::soundgen {

class ClipLibrary {
public:
    // Peak level every clip is mastered to.
    static constexpr double kPeakDbfs = -3.0;

    // The clip names in a fixed order.
    static std::vector<std::string> Names();
    // The mastered clip, or nothing for a name the library does not know.
    static std::optional<Signal> Render(std::string_view name);
};

}  // namespace peckish::soundgen
