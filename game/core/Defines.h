#pragma once

#include <string>

namespace peckish {

class Defines {
public:
    // The resource folder of whole-level templates ("Levels" + "/" + level number).
    static inline std::string LevelPath = "Levels";
};

}  // namespace peckish
