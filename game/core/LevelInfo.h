#pragma once
// What the level constructor knows of the level it built; handed out by copy.

#include <cstdint>

namespace peckish {

struct LevelInfo {
    uint32_t LevelID = 0;           // level number the level was built for
    float LevelHeight = 0;          // height reached by the built level
    int32_t LevelType = 0;          // type from the level record, as stored (read with LevelTypeOf)
    int32_t LevelBonusGoldNum = 0;  // coins the chest pays at the end
};

}  // namespace peckish
