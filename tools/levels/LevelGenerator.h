#pragma once
// Writes the game's 200 levels: the level description records ("NewLevels/Config/<n>"), a few
// whole-level templates among them ("NewLevels/Prefab/Tower<i>", two with checkpoints), the endless
// chunks ("NewLevels/Infinit/Tier<t>_<i>"), the sample "Levels/1" for Levelbuilder, and the level
// index table source (ConfigSrc/LevelIndexData.csv). The same program gives the same files.
//
// Difficulty rises with the level number: taller towers, more stone and dead zones, longer climbs
// without wood, sliding and falling blocks, narrow towers, and from the second tenth on levels whose
// blocks crumble behind the bird (type 2).

#include <map>
#include <string>
#include <vector>

#include "game/level/LevelConfig.h"
#include "game/level/LevelDifficulty.h"

namespace peckish::levels {

class LevelGenerator {
public:
    static constexpr int LevelCount = 200;
    static constexpr uint64_t Seed = 20261223;

    // The level numbers built from whole-level templates, and their template names.
    static const std::map<int, std::string>& TemplateLevels();
    // The record of level n (not a template level).
    static LevelConfig Record(int n);
    // The block kinds and heights of the generated block templates.
    static BlockTable Blocks();
    // The chest bonus of level n.
    static int Gold(int n);

    // Every file, as (path under the content root, text).
    static std::map<std::string, std::string> Write();
    // Endless chunk resource paths by tier.
    static std::vector<std::vector<std::string>> EndlessTiers();
    // Mean difficulty of the record levels of each tenth (20 levels).
    static std::vector<float> TenthScores();
};

}  // namespace peckish::levels
