/*
 * Works out on paper where a level record's blocks stand and turns that layout into one difficulty
 * number, without spawning anything. Classify supplies the kinds held in a BlockTable; Place and
 * TowerTop walk the item list by the same height rules, and the climb and the score are computed
 * from their results. Nothing is kept between calls. The stacking rules mirror
 * LevelMaker::MakeLevelFromConfig, so a change to either has to be made in both.
 */
#include "game/level/LevelDifficulty.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/level/Crate.h"
#include "game/level/FishingRod.h"
#include "game/level/Glass.h"
#include "game/level/PhysicsTuning.h"

namespace peckish {

const char* PieceKindName(PieceKind kind) {
    switch (kind) {
        case PieceKind::Missing:
            return "missing";
        case PieceKind::Wood:
            return "wood";
        case PieceKind::Target:
            return "bullseye";
        case PieceKind::Stone:
            return "stone";
        case PieceKind::Crate:
            return "crate";
        case PieceKind::DeadZone:
            return "dead zone";
        case PieceKind::Ice:
            return "ice";
        case PieceKind::Glass:
            return "glass";
        case PieceKind::Rod:
            return "rod";
        case PieceKind::Decoration:
            return "decoration";
    }
    return "?";
}

PieceKind LevelDifficulty::Classify(const engine::GameObject& root) {
    // Components outrank layers: a template with Glass, FishingRod or Crate is settled here
    // whatever layers its colliders are on, and the first match wins.
    if (root.GetComponentInChildren<Glass>(true)) return PieceKind::Glass;
    if (root.GetComponentInChildren<FishingRod>(true)) return PieceKind::Rod;
    if (root.GetComponentInChildren<Crate>(true)) return PieceKind::Crate;
    const engine::Layers& layers = engine::Layers::Project();
    bool bullseye = false;
    PieceKind wall = PieceKind::Decoration;
    for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(false)) {
        if (c->isTrigger()) continue;
        const std::string& layer = layers.LayerToName(c->gameObject()->layer());
        if (c->gameObject()->name() == "bullseye") bullseye = true;
        // The first solid collider on a known layer decides the wall kind. The loop still runs on,
        // because a bullseye may come later in the list.
        if (wall != PieceKind::Decoration) continue;
        if (layer == "Wood") wall = PieceKind::Wood;
        if (layer == "Stone") wall = PieceKind::Stone;
        if (layer == "DeadZone") wall = PieceKind::DeadZone;
        if (layer == "PowerZone") wall = PieceKind::Ice;
        if (layer == "Crate") wall = PieceKind::Crate;
    }
    // A bullseye makes a target only on wood; on stone, for example, the piece stays stone.
    if (bullseye && wall == PieceKind::Wood) return PieceKind::Target;
    return wall;
}

std::vector<PlacedBlock> LevelDifficulty::Place(const LevelConfig& config, const BlockTable& blocks,
                                                float startY) {
    std::vector<PlacedBlock> out;
    const size_t count = std::min(blocks.kinds.size(), blocks.heights.size());
    const int type = config.baseInfo.LevelType;
    float h = startY;
    for (size_t i = 0; i < config.ItemList.size(); ++i) {
        const ItemInfo& item = config.ItemList[i];
        const int k = item.PrefabIndex;
        // A gap or an unknown index places nothing but still takes up its size: at h = 10, an
        // entry of Size 3 puts the next block at 13.
        if (k < 0 || static_cast<size_t>(k) >= count) {
            h += item.Size;
            continue;
        }
        // A height of 0 marks a piece that stands at h without using any height, so its top equals
        // its bottom.
        if (blocks.heights[k] == 0) {
            out.push_back({i, k, blocks.kinds[k], h, h, false, false});
            continue;
        }
        // Index 0 in type 2 is a stack of whole unit blocks: Size 3.7 gives 3 units, and Size 0.6
        // gives none, which the next line drops.
        float size = type == 2 && k == 0 ? std::trunc(item.Size) : item.Size;
        if (size <= 0 && type == 2 && k == 0) continue;
        const bool sliding = k == 0 && item.IsMoveable == 1;
        // The first entry is never marked as falling. The test matches the one that frees a
        // block's body in LevelMaker.
        const bool falling = type == 1 && (k == 0 || k == 11 || k == 12) && i > 0 && item.IsStatic == 0;
        out.push_back({i, k, blocks.kinds[k], h, h + size, sliding, falling});
        h += size;
    }
    return out;
}

// Sums the heights separately from Place, because a record may end in a gap, which Place leaves
// out of its list although the tower's top lies above it.
float LevelDifficulty::TowerTop(const LevelConfig& config, const BlockTable& blocks, float startY) {
    const size_t count = std::min(blocks.kinds.size(), blocks.heights.size());
    float h = startY;
    for (const ItemInfo& item : config.ItemList) {
        const int k = item.PrefabIndex;
        if (k >= 0 && static_cast<size_t>(k) < count && blocks.heights[k] == 0) continue;
        h += config.baseInfo.LevelType == 2 && k == 0 ? std::max(0.0f, std::trunc(item.Size)) : item.Size;
    }
    return h;
}

// Goes up the placed blocks once, measuring from the highest wood reached to the bottom of the
// next. With startHeight 2, wood 0 to 5, stone 5 to 9, wood 9 to 12 and a top at 14, the stretches
// are 0, 4 and 2, so the result is 4.
float LevelDifficulty::LongestClimbWithoutWood(const LevelConfig& config, const BlockTable& blocks,
                                               float startY, float startHeight) {
    const float top = TowerTop(config, blocks, startY);
    float reached = startHeight;  // the highest point the bird can hang at so far
    float longest = 0;
    for (const PlacedBlock& b : Place(config, blocks, startY)) {
        if (!IsWood(b.kind) || b.sliding || b.top <= b.bottom) continue;
        // Wood that ends at or below the reached height gains nothing, and taking it would move
        // the reached height down.
        if (b.top <= reached) continue;
        longest = std::max(longest, b.bottom - reached);
        reached = b.top;
    }
    return std::max(longest, top - reached);
}

float LevelDifficulty::Score(const LevelConfig& config, const BlockTable& blocks, float startY,
                             float startHeight) {
    const float top = TowerTop(config, blocks, startY);
    float score = (top - startY) / 10.0f;
    // Kind and size count first: a dead zone 2 units high adds 3, a stone of that size adds 1, and
    // wood adds nothing. Sliding and falling come on top, so a wood block that does both adds 2.5.
    for (const PlacedBlock& b : Place(config, blocks, startY)) {
        const float size = b.top - b.bottom;
        switch (b.kind) {
            case PieceKind::DeadZone:
                score += 1.0f + size;
                break;
            case PieceKind::Stone:
                score += 0.5f + 0.25f * size;
                break;
            case PieceKind::Ice:
                score += 0.5f + 0.25f * size;
                break;
            case PieceKind::Crate:
                score += 0.5f;
                break;
            case PieceKind::Glass:
                score += 0.4f;
                break;
            default:
                break;
        }
        if (b.sliding) score += 1.5f;
        if (b.falling) score += 1.0f;
    }
    for (const ItemInfo& item : config.ItemList) {
        // Only index -1 is scored as a gap; other unplaced indexes add to the height alone.
        if (item.PrefabIndex == -1) score += 0.3f * item.Size;
    }
    if (config.GlassList) {
        for (const GlassInfo& g : *config.GlassList)
            score += 0.4f * static_cast<float>(g.Row);
    }
    // Type 2 towers are built at full width whatever LevelShowType says, so narrowness is not
    // charged for them.
    if (config.baseInfo.LevelShowType == 1 && config.baseInfo.LevelType != 2) score += 4.0f;
    if (config.baseInfo.LevelType == 2) score += 5.0f;
    // A climb as long as MaxClimbWithoutWood adds 4 points, half of it adds 2, and a longer one
    // keeps adding in proportion.
    score += 4.0f * LongestClimbWithoutWood(config, blocks, startY, startHeight) /
             PhysicsTuning::MaxClimbWithoutWood;
    return score;
}

}  // namespace peckish
