#pragma once
// Checks the game's level content and reports every problem, one line each:
//   - the level scene: GameData's templates and objects, a camera and a light, equal block and height
//     lists, the glass template at GlassIndex, the target template with its "target", kinematic
//     bodies on the templates that slide or fall (BlockIndex), the physics tuning's masses and sizes,
//     trigger volumes off the layers a peck's ray cast considers;
//   - every row of the level index (keys 1 to 200) resolves, every record and template loads, whole-
//     level templates have an "End" and hold no crumbling pieces, the chest bonus rises;
//   - every level builds without an error line (and runs a few frames), and the start ray meets wood;
//   - the content rules: crumbling blocks no taller than the crumble distance, no level a single
//     launch can finish, no climb without wood beyond PhysicsTuning::MaxClimbWithoutWood,
//     neighbouring levels differ in block sequence, the difficulty rises from tenth to tenth, and
//     every kind of piece is used.

#include <string>
#include <vector>

#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/level/LevelDifficulty.h"

namespace engine {
class World;
}

namespace peckish {

class GameData;

struct LevelCheckOptions {
    int firstLevel = 1;
    int lastLevel = 200;
    int framesPerLevel = 2;  // frames run after each build, so that starts and first updates run too
};

class LevelValidator {
public:
    // `world` runs the level scene (Scenes/LevelTest); the levels are those of the config registry's
    // level index.
    static std::vector<std::string> Check(engine::World& world, const LevelCheckOptions& options = {});
    // The kinds of GameData.Blocks (a template that does not load is Missing) and their heights, as
    // far as GameData.BlockHeight goes.
    static BlockTable Blocks(const GameData& data);
    // Mean difficulty of the record levels of each tenth of 1..200 (0 for a tenth with none).
    static std::vector<float> TenthScores(const Assets::Config::LevelIndexDataConfig& index,
                                          const BlockTable& blocks,
                                          std::vector<std::string>* problems = nullptr);
};

}  // namespace peckish
