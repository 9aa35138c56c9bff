#pragma once
// How a level description record lays out its tower: every piece the level constructor makes of it
// (the blocks bottom up, coins, branches, glass panes, score rings), where each goes, how tall the
// tower is, and which block the end markers ride. LevelMaker makes exactly these pieces; the
// difficulty rules, the level validator and the level generator measure the same layout, so the
// stacking rules live here alone. The level types and the block indices with rules of their own are
// named here too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "game/level/LevelConfig.h"

namespace peckish {

// What BaseInfo.LevelType (and LevelInfo.LevelType) makes of a level.
enum class LevelType : int32_t {
    Plain = 0,      // any stored value but the two below
    Falling = 1,    // loose blocks drop into the gap below them; the end markers ride the last block
    Crumbling = 2,  // index 0 stacks unit blocks; blocks and branches the bird leaves below crumble
};
LevelType LevelTypeOf(int32_t stored);

// What BaseInfo.LevelShowType makes of a tower.
enum class ShowType {
    Normal,    // 0: blocks at their width, branches at the wide offsets
    Narrow,    // 1: blocks at NarrowWidth of their width, branches closer in
    Unplaced,  // any other value: blocks at their width, branches where their template puts them
};
ShowType ShowTypeOf(int32_t stored);

// Indices of GameData.Blocks (ItemInfo.PrefabIndex) that have rules of their own. The others are
// plain blocks, scaled to the height of their entry.
struct BlockIndex {
    static constexpr int32_t Gap = -1;         // no block: an empty stretch of the entry's size
    static constexpr int32_t Unit = 0;         // slides when moveable, stacks unit blocks, may fall
    static constexpr int32_t Glass = 4;        // the glass pane template (LevelMaker.GlassIndex)
    static constexpr int32_t Target = 6;       // its child "target" keeps its width in a narrow tower
    static constexpr int32_t LooseWood = 11;   // may fall
    static constexpr int32_t LooseStone = 12;  // may fall

    static bool Slides(int32_t k) { return k == Unit; }
    // In a falling level, a non-static entry of these indices (not the first) falls.
    static bool MayFall(int32_t k) { return k == Unit || k == LooseWood || k == LooseStone; }
    // A block that slides or falls moves its own rigid body, kinematic until it falls.
    static bool Moves(int32_t k) { return Slides(k) || MayFall(k); }
};

// LevelMaker's fields that a layout depends on; the defaults are the maker's.
struct TowerSettings {
    float startY = 0;                        // height of the bottom of the first block
    int32_t glassIndex = BlockIndex::Glass;  // the glass pane template
    float glassInterval = 2;                 // least spacing of glass panes and score rings
    float coinInterval = 3;                  // spacing of coins
};

// One entry of ItemList as stacked.
struct TowerEntry {
    enum class Kind {
        Gap,           // index -1
        Block,         // one block, or in a crumbling level of index 0 its unit blocks (maybe none)
        Decoration,    // a template of height 0: stands at the height reached, adds nothing
        UnknownIndex,  // an index no block template has: only its size counts
        BadIndex,      // an index below -1: only its size counts
    };
    Kind kind = Kind::Gap;
    int32_t index = BlockIndex::Gap;
    float bottom = 0;  // the height the entry starts at
    float top = 0;     // and ends at
    bool slides = false;
    bool falls = false;
    size_t firstBlock = 0;  // its pieces in TowerLayout::blocks
    size_t blockCount = 0;
};

// A block (or decoration) to make: template `index` with its bottom at height y, x and z as the
// template has them.
struct TowerBlock {
    size_t entry = 0;
    int32_t index = 0;
    float y = 0;
    std::optional<glm::vec3> scale;  // its local scale; a decoration keeps the template's
    bool slides = false;             // from x = -4 to +4 and back, after `delay` seconds
    float delay = 0;
    bool falls = false;            // its rigid body turns dynamic, with gravity
    bool keepTargetWidth = false;  // its child "target" is widened back to its full width
};

// A coin: at height y, at x when it is one of two columns (else at the template's x).
struct TowerCoin {
    std::optional<float> x;
    float y = 0;
    std::optional<float> slideDelay;  // it slides from side to side, starting after this many seconds
};

// A glass pane (template TowerSettings::glassIndex) or a score ring at height y, x and z as the
// template has them.
struct TowerPane {
    float y = 0;
};
struct TowerRing {
    float y = 0;
    std::optional<float> slideDelay;
};

// A branch of BaseInfo.BranchType, placed at `position` (else where its template puts it) and, on
// the right, turned half round about the vertical.
struct TowerBranch {
    std::optional<glm::vec3> position;
    bool turned = false;
};

class TowerLayout {
public:
    // Blocks of a narrow tower are drawn at this fraction of their width.
    static constexpr float NarrowWidth = 0.3f;

    enum class Legs { Show, Hide, Leave };  // BaseInfo.ShowLegType 1, 0, anything else

    // The layout of a record; `heights` are GameData.BlockHeight, as far as there are block
    // templates too (an index beyond them names no block).
    static TowerLayout Of(const LevelConfig& config, const std::vector<int>& heights,
                          const TowerSettings& settings = {});

    // A tower with no entries yet, to stack entries on one at a time as Of does (the level
    // generator grows its towers so). Only the blocks are laid out.
    TowerLayout(const BaseInfo& base, const std::vector<int>& heights, float startY);
    void Stack(const ItemInfo& item);

    LevelType type = LevelType::Plain;
    ShowType show = ShowType::Normal;
    bool narrow = false;  // the blocks are drawn narrow (a narrow tower that does not crumble)
    std::vector<TowerEntry> entries;
    std::vector<TowerBlock> blocks;
    float top = 0;  // the height the stack reaches: where the end markers go
    // The block the end markers ride when it falls: the last entry's, in a falling level.
    std::optional<size_t> endCarrier;
    Legs legs = Legs::Leave;
    std::vector<TowerCoin> coins;
    std::vector<TowerBranch> branches;
    int32_t branchType = 0;
    std::vector<TowerPane> panes;
    bool glassWithoutTemplate = false;  // the record has glass, and glassIndex names no block
    std::vector<TowerRing> rings;

private:
    void Finish(const LevelConfig& config, const TowerSettings& settings);
    void PlaceBranches(const BaseInfo& base);

    std::vector<int> m_heights;
};

}  // namespace peckish
