#pragma once
// The game's level content as the level tool, the tests and the program's --level flag reach it
// before the game controller exists: the level index table from the content root.

#include <memory>
#include <string>

#include "game/config/assets/LevelIndexDataConfig.h"

namespace peckish {

class LevelContent {
public:
    static constexpr const char* LevelIndexPath = "Config/LevelIndexData";

    // Loads the level index table through the resource loader; null with the reason when it fails.
    static std::unique_ptr<Assets::Config::LevelIndexDataConfig> LoadLevelIndex(std::string* error);
    // Unless the config registry holds a level index already, loads the table into it. False with
    // the reason when there is none.
    static bool UseContentLevelIndex(std::string* error);
};

}  // namespace peckish
