#pragma once
// How hard a level record is, and the layout facts the level checks need: where each block of the
// tower ends up (as built, before anything falls or slides) and the longest climb without wood.
// The kinds of the block templates come from the templates themselves (Classify), so a designer's
// change to a template is seen here.

#include <string>
#include <vector>

#include "game/level/LevelConfig.h"
#include "game/level/TowerLayout.h"

namespace engine {
class GameObject;
}

namespace peckish {

enum class PieceKind { Missing, Wood, Target, Stone, Crate, DeadZone, Ice, Glass, Rod, Decoration };

const char* PieceKindName(PieceKind kind);

// What the level needs to know of GameData.Blocks.
struct BlockTable {
    std::vector<PieceKind> kinds;  // by block index
    std::vector<int> heights;      // GameData.BlockHeight
};

// One placed entry of the block stack.
struct PlacedBlock {
    size_t entry;  // index in ItemList
    int index;     // PrefabIndex
    PieceKind kind;
    float bottom;
    float top;
    bool sliding;
    bool falling;
};

class LevelDifficulty {
public:
    // A block template's kind: glass, rod, crate, target (a bullseye), else the wall layer of its
    // colliders (wood, stone, dead zone, ice), else a decoration.
    static PieceKind Classify(const engine::GameObject& templateRoot);

    // The record's tower on these blocks, as the level constructor lays it out.
    static TowerLayout Layout(const LevelConfig& config, const BlockTable& blocks,
                              const TowerSettings& settings = {});
    // The entries of the tower that stand in it, blocks and decorations (a unit stack as one).
    static std::vector<PlacedBlock> Place(const TowerLayout& layout, const BlockTable& blocks);
    // The longest stretch from startHeight to the top without standing wood to peck into (sliding
    // wood does not count: it is not always there).
    static float LongestClimbWithoutWood(const TowerLayout& layout, const BlockTable& blocks,
                                         float startHeight);
    // The difficulty score of the record built from startY: height, hazards, gaps, moving and
    // falling blocks, narrowness, crumbling, glass and the longest climb without wood, weighted.
    static float Score(const LevelConfig& config, const BlockTable& blocks, float startY, float startHeight);

    static bool IsWood(PieceKind kind) { return kind == PieceKind::Wood || kind == PieceKind::Target; }
};

}  // namespace peckish
