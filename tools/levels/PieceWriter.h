#pragma once
// Writes the level's piece templates (blocks, coin, score ring, branches, chest, backgrounds), their
// animator controllers and the level scene (Scenes/LevelTest) from the physics tuning and the block
// catalogue below. Every file is returned as (path under the content root, text).

#include <map>
#include <string>
#include <vector>

#include "tools/levels/ObjectJson.h"

namespace peckish::levels {

// What a block template is.
enum class Look {
    Wood,
    Stone,
    Bricks,
    Crate,
    Glass,
    DeadZone,
    Target,
    Ice,
    Rod,
    LightWood,
    LooseWood,
    LooseStone
};

struct BlockSpec {
    int index;         // in GameData.Blocks
    const char* name;  // template file name under Prefabs/Level/Blocks/
    int height;        // native height (GameData.BlockHeight)
    Look look;
};

// GameData.Blocks in index order.
const std::vector<BlockSpec>& BlockCatalogue();
std::string BlockResource(const BlockSpec& spec);

// Plain wall pieces for whole-level templates and endless chunks: no crumbling behaviour, no
// fragments. `look` is Wood, LightWood, Stone, Bricks, DeadZone or Ice; the block's bottom at y.
ObjectJson PlainBlock(const std::string& name, Look look, float y, float height, float width = 5.0f);
// A coin, a glass pane, a crate and a score ring as their templates make them, at a position.
ObjectJson CoinObject(const std::string& name, const glm::vec3& at);
ObjectJson GlassObject(const std::string& name, float y);
ObjectJson CrateObject(const std::string& name, float y, float height);
ObjectJson RingObject(const std::string& name, const glm::vec3& at);
// A checkpoint in the flight plane at height y: dark until the ball is 2 above, then a platform.
ObjectJson CheckPointObject(const std::string& name, float y);

class PieceWriter {
public:
    // Path under the content root -> file text.
    static std::map<std::string, std::string> Write(
        const std::vector<std::vector<std::string>>& endlessTiers);
};

}  // namespace peckish::levels
