/*
 * Estimates how hard a level is from its config and a table of block kinds and heights, without
 * creating any blocks. Layout stacks the config into a tower, Place reduces that to the blocks
 * that stand in it, and Score adds up points for these, the gaps, the glass and the longest
 * stretch without wood. The same block table must be used throughout, because layout entries refer
 * to it by index.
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
    // Reached only by a value outside the listed kinds; a new kind needs its own case above.
    return "?";
}

// The component checks come first and override layers, so a glass pane is Glass whatever layer its
// collider is on. After them, the first solid collider on a known layer decides, and a piece with
// none is Decoration.
PieceKind LevelDifficulty::Classify(const engine::GameObject& root) {
    if (root.GetComponentInChildren<Glass>(true)) return PieceKind::Glass;
    if (root.GetComponentInChildren<FishingRod>(true)) return PieceKind::Rod;
    if (root.GetComponentInChildren<Crate>(true)) return PieceKind::Crate;
    const engine::Layers& layers = engine::Layers::Project();
    bool bullseye = false;
    PieceKind wall = PieceKind::Decoration;
    for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(false)) {
        if (c->isTrigger()) continue;
        const std::string& layer = layers.LayerToName(c->gameObject()->layer());
        // Checked before the skip below, so a bullseye is still noticed after the wall kind is
        // settled.
        if (c->gameObject()->name() == "bullseye") bullseye = true;
        if (wall != PieceKind::Decoration) continue;
        if (layer == "Wood") wall = PieceKind::Wood;
        if (layer == "Stone") wall = PieceKind::Stone;
        if (layer == "DeadZone") wall = PieceKind::DeadZone;
        if (layer == "PowerZone") wall = PieceKind::Ice;
        if (layer == "Crate") wall = PieceKind::Crate;
    }
    // A bullseye changes only a wood piece; on stone the result stays Stone.
    if (bullseye && wall == PieceKind::Wood) return PieceKind::Target;
    return wall;
}

TowerLayout LevelDifficulty::Layout(const LevelConfig& config, const BlockTable& blocks,
                                    const TowerSettings& settings) {
    // Place looks up kinds with the same index as heights, so the longer table is cut: 5 kinds and
    // 7 heights pass on 5 heights.
    const size_t count = std::min(blocks.kinds.size(), blocks.heights.size());
    const std::vector<int> heights(blocks.heights.begin(),
                                   blocks.heights.begin() + static_cast<std::ptrdiff_t>(count));
    return TowerLayout::Of(config, heights, settings);
}

std::vector<PlacedBlock> LevelDifficulty::Place(const TowerLayout& layout, const BlockTable& blocks) {
    std::vector<PlacedBlock> out;
    for (size_t i = 0; i < layout.entries.size(); ++i) {
        const TowerEntry& e = layout.entries[i];
        const bool stands = e.kind == TowerEntry::Kind::Block || e.kind == TowerEntry::Kind::Decoration;
        if (!stands || e.blockCount == 0) continue;
        // The first value is the entry's position in the layout, the second its index in the block
        // table.
        out.push_back(
            {i, e.index, blocks.kinds[static_cast<size_t>(e.index)], e.bottom, e.top, e.slides, e.falls});
    }
    return out;
}

// Relies on blocks running from the bottom up. Starting at 2 with wood at 0 to 6 and 10 to 14 and
// a tower top of 20, the climbs are 4 (6 to 10) and 6 (14 to 20), so the result is 6.
float LevelDifficulty::LongestClimbWithoutWood(const TowerLayout& layout, const BlockTable& blocks,
                                               float startHeight) {
    float reached = startHeight;  // the highest point the bird can hang at so far
    float longest = 0;
    for (const PlacedBlock& b : Place(layout, blocks)) {
        // Sliding wood does not count as a place to hang, so the climb runs on past it.
        if (!IsWood(b.kind) || b.sliding || b.top <= b.bottom) continue;
        if (b.top <= reached) continue;
        longest = std::max(longest, b.bottom - reached);
        reached = b.top;
    }
    return std::max(longest, layout.top - reached);
}

float LevelDifficulty::Score(const LevelConfig& config, const BlockTable& blocks, float startY,
                             float startHeight) {
    TowerSettings settings;
    settings.startY = startY;
    const TowerLayout layout = Layout(config, blocks, settings);
    // Ten units of height are worth one point.
    float score = (layout.top - startY) / 10.0f;
    for (const PlacedBlock& b : Place(layout, blocks)) {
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
            // Other kinds add nothing themselves, but can still earn the sliding and falling
            // points below.
            default:
                break;
        }
        if (b.sliding) score += 1.5f;
        if (b.falling) score += 1.0f;
    }
    for (size_t i = 0; i < layout.entries.size(); ++i) {
        // One index reads both lists, so the layout must hold one entry for each ItemList record,
        // in the same order.
        if (layout.entries[i].kind == TowerEntry::Kind::Gap) score += 0.3f * config.ItemList[i].Size;
    }
    if (config.GlassList) {
        for (const GlassInfo& g : *config.GlassList)
            score += 0.4f * static_cast<float>(g.Row);
    }
    if (layout.narrow) score += 4.0f;
    if (layout.type == LevelType::Crumbling) score += 5.0f;
    // A climb equal to the limit adds 4 points; the term is not capped, so twice the limit adds 8.
    score += 4.0f * LongestClimbWithoutWood(layout, blocks, startHeight) / PhysicsTuning::MaxClimbWithoutWood;
    return score;
}

}  // namespace peckish
