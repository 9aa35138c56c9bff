#pragma once
// A level description record: the blocks of the tower from the bottom up, coin columns, level-wide
// settings, glass pane columns and score ring columns. Stored as JSON at "NewLevels/Config/<Path>"
// with the fields in this order:
//
//     {"ItemList": [{"PrefabIndex": 1, "Size": 6.0, "IsBrokeable": 0, "IsMoveable": 0,
//                    "IsStatic": 1, "Delay": 0.0}, ...],
//      "GoldList": [{"Ypos": 12, "IsMoveable": 0, "Column": 1, "Row": 4}, ...],
//      "baseInfo": {"LevelType": 0, "LevelShowType": 0, "BonusType": 0, "BonusGoldNum": 0,
//                   "ShowLegType": 1, "VariaIndex": 0, "BranchType": 0},
//      "GlassList": [{"Ypos": 30, "Interval": 2, "Row": 3}, ...],
//      "ScoreRingList": [{"Ypos": 40, "IsMoveable": 1, "Interval": 3, "Row": 2}, ...]}
//
// Integers are signed 32-bit, the rest 32-bit floats. Every field of a record must be there;
// "GlassList" and "ScoreRingList" may be left out (the level then has none). Sizes and delays are
// 0 to 1000, rows 0 to 1000.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peckish {

// One entry of the block stack.
struct ItemInfo {
    int32_t PrefabIndex = 0;  // index into GameData.Blocks; -1 is an empty gap (see BlockIndex)
    float Size = 0;           // units the entry occupies; unit blocks to stack in a crumbling level
    int32_t IsBrokeable = 0;  // kept, not read
    int32_t IsMoveable = 0;   // 1: a unit block slides left and right
    int32_t IsStatic = 0;     // 0: in a falling level a block that may fall does
    float Delay = 0;          // seconds before the sliding starts
};

// A coin column, or a pair of columns.
struct GoldInfo {
    int32_t Ypos = 0;        // world height of the lowest coin
    int32_t IsMoveable = 0;  // 1: the coins slide from side to side
    int32_t Column = 0;      // 1: one column at the coin template's x; else two at x = -1 and +1
    int32_t Row = 0;         // coins in each column
};

struct ScoreRingInfo {
    int32_t Ypos = 0;
    int32_t IsMoveable = 0;
    int32_t Interval = 0;  // wanted spacing; at least LevelMaker.GlassInterval is used
    int32_t Row = 0;
};

struct GlassInfo {
    int32_t Ypos = 0;
    int32_t Interval = 0;
    int32_t Row = 0;
};

struct BaseInfo {
    int32_t LevelType = 0;      // the LevelType: 1 falling blocks, 2 crumbling, else a plain tower
    int32_t LevelShowType = 0;  // the ShowType: 0 normal width, 1 narrow, else branches unmoved
    int32_t BonusType = 0;      // kept, not read
    int32_t BonusGoldNum = 0;   // kept, not read (the chest pays the level index's Gold)
    int32_t ShowLegType = 0;    // 1 show and size the legs, 0 hide them, else leave them
    int32_t VariaIndex = 0;     // kept, not read
    int32_t BranchType = 0;     // index into GameData.BranchList; 0 also widens the branch offsets
};

class LevelConfig {
public:
    std::vector<ItemInfo> ItemList;
    std::vector<GoldInfo> GoldList;
    BaseInfo baseInfo;
    std::optional<std::vector<GlassInfo>> GlassList;
    std::optional<std::vector<ScoreRingInfo>> ScoreRingList;

    static constexpr float MaxSize = 1000;
    static constexpr int32_t MaxRow = 1000;

    // Reads a record. A malformed one gives nullopt and "<label>: <field path>: <what is wrong>" in
    // `error` (the field path such as "/ItemList/3/Size").
    static std::optional<LevelConfig> Parse(std::string_view text, const std::string& label,
                                            std::string* error);
    // The record as its file holds it: fields in order, one list entry a line.
    std::string ToText() const;
};

}  // namespace peckish
