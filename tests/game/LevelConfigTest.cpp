// The level record format: what a record file holds, how it reads back, and how a malformed one is
// reported (the file and the field, nothing built).

#include <gtest/gtest.h>

#include <string>

#include "game/level/LevelConfig.h"

namespace peckish {
namespace {

// Checks LevelConfig::Parse and ToText, with this one record as the starting text. One test reads
// its values back, one writes them out and parses the result again, and the last edits a single
// spot per case and compares the whole error message. Those edits match the text literally and hit
// its first occurrence, so changing the spacing, values or list order here changes which field a
// case breaks.
const char* kRecord = R"({
  "ItemList": [
    {"PrefabIndex": 1, "Size": 6.0, "IsBrokeable": 0, "IsMoveable": 0, "IsStatic": 1, "Delay": 0.0},
    {"PrefabIndex": 0, "Size": 2.5, "IsBrokeable": 1, "IsMoveable": 1, "IsStatic": 0, "Delay": 0.75}
  ],
  "GoldList": [{"Ypos": 12, "IsMoveable": 1, "Column": 2, "Row": 4}],
  "baseInfo": {"LevelType": 1, "LevelShowType": 1, "BonusType": 3, "BonusGoldNum": 9, "ShowLegType": 0,
               "VariaIndex": 2, "BranchType": 1},
  "GlassList": [{"Ypos": 30, "Interval": 1, "Row": 3}],
  "ScoreRingList": [{"Ypos": -4, "IsMoveable": 0, "Interval": 5, "Row": 2}]
})";

// The second item is the one read back, because its values differ from the first item's in each
// field, so a parser that repeated entry 0 would fail. Sizes such as 2.5 and 0.75 are exact in
// binary.
TEST(LevelConfig, ReadsEveryFieldOfARecord) {
    std::string error;
    std::optional<LevelConfig> c = LevelConfig::Parse(kRecord, "NewLevels/Config/7", &error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->ItemList.size(), 2u);
    const ItemInfo& moving = c->ItemList[1];
    EXPECT_EQ(moving.PrefabIndex, 0);
    EXPECT_FLOAT_EQ(moving.Size, 2.5f);
    EXPECT_EQ(moving.IsBrokeable, 1);
    EXPECT_EQ(moving.IsMoveable, 1);
    EXPECT_EQ(moving.IsStatic, 0);
    EXPECT_FLOAT_EQ(moving.Delay, 0.75f);
    ASSERT_EQ(c->GoldList.size(), 1u);
    EXPECT_EQ(c->GoldList[0].Ypos, 12);
    EXPECT_EQ(c->GoldList[0].Column, 2);
    EXPECT_EQ(c->GoldList[0].Row, 4);
    const BaseInfo& b = c->baseInfo;
    EXPECT_EQ((std::vector<int>{b.LevelType, b.LevelShowType, b.BonusType, b.BonusGoldNum, b.ShowLegType,
                                b.VariaIndex, b.BranchType}),
              (std::vector<int>{1, 1, 3, 9, 0, 2, 1}));
    // Both lists are optional, so they must be known to be present before the dereferences below.
    // ASSERT leaves the test here if either is absent.
    ASSERT_TRUE(c->GlassList && c->ScoreRingList);
    EXPECT_EQ((*c->GlassList)[0].Interval, 1);
    EXPECT_EQ((*c->ScoreRingList)[0].Ypos, -4);
}

// Writing is checked by round trip: parse, write, parse the written text, write again. Comparing
// the two texts covers the whole record without needing equality operators on the structs.
TEST(LevelConfig, WritesTheFieldsInOrderAndReadsThemBack) {
    std::optional<LevelConfig> c = LevelConfig::Parse(kRecord, "r", nullptr);
    ASSERT_TRUE(c);
    const std::string text = c->ToText();
    // Rising positions of the first match prove the order. If the key on the left is absent, find
    // gives npos, the largest value, and the comparison fails.
    EXPECT_LT(text.find("\"ItemList\""), text.find("\"GoldList\""));
    EXPECT_LT(text.find("\"GoldList\""), text.find("\"baseInfo\""));
    EXPECT_LT(text.find("\"baseInfo\""), text.find("\"GlassList\""));
    EXPECT_LT(text.find("\"GlassList\""), text.find("\"ScoreRingList\""));
    EXPECT_NE(
        text.find(
            R"({"PrefabIndex": 0, "Size": 2.5, "IsBrokeable": 1, "IsMoveable": 1, "IsStatic": 0, "Delay": 0.75})"),
        std::string::npos)
        << text;
    // The record name only serves as a label for errors here, and a null error pointer is accepted
    // when the caller wants no message.
    std::optional<LevelConfig> again = LevelConfig::Parse(text, "r", nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToText(), text);

    // Records without glass or rings leave the lists out, and read back without them.
    c->GlassList.reset();
    c->ScoreRingList.reset();
    std::optional<LevelConfig> bare = LevelConfig::Parse(c->ToText(), "r", nullptr);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->GlassList || bare->ScoreRingList);
}

// An edit may surface somewhere other than where it was made. The extra brace after GoldList is
// never closed, so the text is not JSON at all and no field path is given, while renaming ItemList
// is reported as the missing ItemList and not as an unknown Items. 4294967296 is an integer but
// lies outside 32 bits, so it gets the range message, unlike 1.5.
TEST(LevelConfig, AMalformedRecordNamesTheFileAndTheField) {
    struct Case {
        std::string from, to;  // an edit of the record above
        std::string error;
    } cases[] = {
        {R"("Size": 6.0)", R"("Size": "6")", "NewLevels/Config/7: /ItemList/0/Size: expected a number"},
        {R"("Size": 6.0)", R"("Size": -1)",
         "NewLevels/Config/7: /ItemList/0/Size: expected a number from 0 to 1000"},
        {R"("Delay": 0.75)", R"("Delay": 1e9)",
         "NewLevels/Config/7: /ItemList/1/Delay: expected a number from 0 to 1000"},
        {R"("PrefabIndex": 1,)", R"("PrefabIndex": 1.5,)",
         "NewLevels/Config/7: /ItemList/0/PrefabIndex: expected an integer"},
        {R"("PrefabIndex": 1,)", R"("PrefabIndex": 4294967296,)",
         "NewLevels/Config/7: /ItemList/0/PrefabIndex: expected an integer from -2147483648 to 2147483647"},
        {R"("Row": 4)", R"("Row": 100000)",
         "NewLevels/Config/7: /GoldList/0/Row: expected an integer from 0 to 1000"},
        {R"("Row": 3)", R"("Row": -1)",
         "NewLevels/Config/7: /GlassList/0/Row: expected an integer from 0 to 1000"},
        {R"("Column": 2, )", "", "NewLevels/Config/7: /GoldList/0/Column: missing"},
        {R"("BranchType": 1)", R"("BranchType": 1, "Branch": 2)",
         "NewLevels/Config/7: /baseInfo/Branch: unknown field"},
        {R"("GoldList": [)", R"("GoldList": {"x": [)", "NewLevels/Config/7: not a JSON document"},
        {R"("ItemList": [)", R"("Items": [)", "NewLevels/Config/7: /ItemList: missing"},
        {R"("ScoreRingList": [{"Ypos": -4, "IsMoveable": 0, "Interval": 5, "Row": 2}])",
         R"("ScoreRingList": 3)", "NewLevels/Config/7: /ScoreRingList: expected an array"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the edits from adding up.
        std::string text = kRecord;
        size_t at = text.find(c.from);
        // Guards against an edit that no longer matches the record. Without it, replace would
        // throw on npos instead of naming the stale case.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(LevelConfig::Parse(text, "NewLevels/Config/7", &error)) << c.to;
        EXPECT_EQ(error, c.error) << c.to;
    }
    std::string error;
    // Valid JSON with the wrong kind of root: no field has been entered yet, so the path is a bare
    // slash.
    EXPECT_FALSE(LevelConfig::Parse("[1, 2]", "f", &error));
    EXPECT_EQ(error, "f: /: expected an object");
}

}  // namespace
}  // namespace peckish
