/*
 * Turns a level record into plain lists of pieces with heights. Of makes an empty layout, stacks
 * the items from the bottom up and then calls Finish. Each Stack call starts at the shared height
 * top and raises it by what the item takes up, so the order of the items shapes the tower. Finish
 * needs the whole stack, because the end block and the branches depend on the last entry and the
 * final height; coins, panes and rings take their heights from their own records.
 */
#include "game/level/TowerLayout.h"

#include <algorithm>

namespace peckish {

LevelType LevelTypeOf(int32_t stored) {
    switch (stored) {
        case static_cast<int32_t>(LevelType::Falling):
            return LevelType::Falling;
        case static_cast<int32_t>(LevelType::Crumbling):
            return LevelType::Crumbling;
        default:
            return LevelType::Plain;
    }
}

ShowType ShowTypeOf(int32_t stored) {
    if (stored == 0) return ShowType::Normal;
    if (stored == 1) return ShowType::Narrow;
    return ShowType::Unplaced;
}

// Members are initialised in the order the class declares them, so type and show are ready when
// narrow reads them. The heights are copied, so the caller's vector need not outlive the layout.
TowerLayout::TowerLayout(const BaseInfo& base, const std::vector<int>& heights, float startY)
    : type(LevelTypeOf(base.LevelType)),
      show(ShowTypeOf(base.LevelShowType)),
      narrow(show == ShowType::Narrow && type != LevelType::Crumbling),
      top(startY),
      branchType(base.BranchType),
      m_heights(heights) {}

TowerLayout TowerLayout::Of(const LevelConfig& config, const std::vector<int>& heights,
                            const TowerSettings& settings) {
    TowerLayout layout(config.baseInfo, heights, settings.startY);
    layout.entries.reserve(config.ItemList.size());
    layout.blocks.reserve(config.ItemList.size());
    for (const ItemInfo& item : config.ItemList)
        layout.Stack(item);
    layout.Finish(config, settings);
    return layout;
}

void TowerLayout::Stack(const ItemInfo& item) {
    const int32_t k = item.PrefabIndex;
    const float s = item.Size;
    const bool first = entries.empty();
    TowerEntry entry;
    entry.index = k;
    entry.bottom = top;
    entry.firstBlock = blocks.size();
    // A negative index must not reach the cast, which would turn it into a huge number and report
    // a gap as an unknown index.
    if (k >= 0 && static_cast<size_t>(k) >= m_heights.size()) {
        entry.kind = TowerEntry::Kind::UnknownIndex;
        top += s;
    } else if (k < BlockIndex::Gap) {
        entry.kind = TowerEntry::Kind::BadIndex;
        top += s;
    } else if (k == BlockIndex::Gap) {
        entry.kind = TowerEntry::Kind::Gap;
        top += s;
    } else if (m_heights[k] == 0) {
        // Kept apart from blocks because the scale below divides by the native height.
        entry.kind = TowerEntry::Kind::Decoration;
        TowerBlock block;
        block.entry = entries.size();
        block.index = k;
        block.y = top;
        blocks.push_back(block);
    } else {
        entry.kind = TowerEntry::Kind::Block;
        entry.slides = BlockIndex::Slides(k) && item.IsMoveable == 1;
        // The first test goes by entries, not blocks: a block above a leading gap is no longer
        // first and may fall.
        entry.falls = type == LevelType::Falling && BlockIndex::MayFall(k) && !first && item.IsStatic == 0;
        const float native = static_cast<float>(m_heights[k]);
        TowerBlock block;
        block.entry = entries.size();
        block.index = k;
        block.slides = entry.slides;
        block.delay = item.Delay;
        if (type == LevelType::Crumbling && k == BlockIndex::Unit) {
            // Unit blocks, as many as the whole part of the size (none below 1).
            block.scale = glm::vec3(1.0f);
            // The fraction is dropped from the height too: size 3.7 starting at 5 gives blocks at
            // 5, 6 and 7, and top ends at 8.
            const int copies = static_cast<int>(s);
            for (int c = 0; c < copies; ++c) {
                block.y = top;
                blocks.push_back(block);
                top += 1;
            }
        } else {
            block.y = top;
            const float width = narrow ? NarrowWidth : 1.0f;
            block.scale = glm::vec3(width, s / native, 1.0f);
            block.keepTargetWidth = narrow && k == BlockIndex::Target;
            block.falls = entry.falls;
            blocks.push_back(block);
            top += s;
        }
    }
    entry.top = top;
    entry.blockCount = blocks.size() - entry.firstBlock;
    // Added last, so that until here entries.size() is this entry's own index, which its blocks
    // store.
    entries.push_back(entry);
}

void TowerLayout::Finish(const LevelConfig& config, const TowerSettings& settings) {
    const BaseInfo& base = config.baseInfo;
    if (type == LevelType::Falling && !entries.empty()) {
        const TowerEntry& last = entries.back();
        // A gap or decoration at the very top leaves endCarrier empty, even with a block right
        // beneath it.
        if (last.kind == TowerEntry::Kind::Block && last.blockCount > 0)
            endCarrier = last.firstBlock + last.blockCount - 1;
    }
    legs = base.ShowLegType == 1 ? Legs::Show : base.ShowLegType == 0 ? Legs::Hide : Legs::Leave;

    for (const GoldInfo& gold : config.GoldList) {
        const bool single = gold.Column == 1;
        for (int r = 0; r < gold.Row; ++r) {
            TowerCoin coin;
            coin.y = static_cast<float>(gold.Ypos) + settings.coinInterval * static_cast<float>(r);
            // Each row starts sliding a tenth of a second after the row below it.
            if (gold.IsMoveable == 1) coin.slideDelay = static_cast<float>(r) * 0.1f;
            for (int column = 0; column < (single ? 1 : 2); ++column) {
                if (!single) coin.x = column == 0 ? -1.0f : 1.0f;
                coins.push_back(coin);
            }
        }
    }

    PlaceBranches(base);

    if (config.GlassList) {
        const int32_t g = settings.glassIndex;
        if (g < 0 || static_cast<size_t>(g) >= m_heights.size()) {
            glassWithoutTemplate = !config.GlassList->empty();
        } else {
            for (const GlassInfo& glass : *config.GlassList) {
                // The setting is a lower bound: with the default of 2, an Interval of 1 still
                // spaces the panes 2 apart, while 5 gives 5.
                const float d = std::max(settings.glassInterval, static_cast<float>(glass.Interval));
                for (int r = 0; r < glass.Row; ++r)
                    panes.push_back({static_cast<float>(glass.Ypos) + d * static_cast<float>(r)});
            }
        }
    }

    if (config.ScoreRingList) {
        for (const ScoreRingInfo& info : *config.ScoreRingList) {
            const float d = std::max(settings.glassInterval, static_cast<float>(info.Interval));
            for (int r = 0; r < info.Row; ++r) {
                TowerRing ring;
                ring.y = static_cast<float>(info.Ypos) + d * static_cast<float>(r);
                if (info.IsMoveable == 1) ring.slideDelay = static_cast<float>(r) * 0.1f;
                rings.push_back(ring);
            }
        }
    }
}

void TowerLayout::PlaceBranches(const BaseInfo& base) {
    // Every ten units from height 2, right, left, right..., up to 20 below the top. Branch type 0
    // stands further out.
    const int type = base.BranchType;
    float x = 0;
    if (show == ShowType::Normal) x = type == 0 ? 3.5f : 2.5f;
    if (show == ShowType::Narrow) x = type == 0 ? 1.75f : 0.75f;
    float b = 2;
    int m = 20;
    // m stays 18 ahead of b and gives both the side and the next height. With top at 45 the
    // branches stand at 2 (m 20, right), 12 (m 30, left) and 22 (m 40, right); 32 is past the
    // limit of 25. A top of 22 or less gives none.
    while (b < top - 20) {
        TowerBranch branch;
        const bool right = m % 20 == 0;
        if (show != ShowType::Unplaced) branch.position = glm::vec3(right ? x : -x, b, 6.0f);
        branch.turned = right;
        branches.push_back(branch);
        b = static_cast<float>(m - 8);
        m += 10;
    }
}

}  // namespace peckish
