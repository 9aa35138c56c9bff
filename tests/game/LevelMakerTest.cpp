// Building levels: the block stack (heights, gaps, decorations, scaled and unit blocks, narrow
// towers, sliding and falling blocks), coins, branches, glass, rings, the end markers, legs and chest,
// the level index lookups and their failures, whole-level templates, endless mode and Levelbuilder.

#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/CoinControll.h"
#include "game/level/LevelConfig.h"
#include "game/level/Levelbuilder.h"
#include "game/level/ScoreRingControll.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

using Assets::Config::LevelIndexData;
using Assets::Config::LevelIndexDataConfig;
using level_test::LevelBuildTest;

// World position, so a marker that hangs on a block is compared by where it really stands.
glm::vec3 Pos(const engine::GameObject* go) {
    return go->transform()->position();
}
// Local scale, so it shows the factor given to the object itself, without that of its parents.
glm::vec3 Scale(const engine::GameObject* go) {
    return go->transform()->localScale();
}

// Compares two vectors by component with a small tolerance, since heights are sums of floats. The
// variadic part lets a caller pass three bare numbers or one glm::vec3, and both sides are
// evaluated once. Being a macro, it reports a failure at the line that uses it.
#define EXPECT_VEC(actual, ...)                               \
    do {                                                      \
        glm::vec3 a_ = (actual), e_ = glm::vec3(__VA_ARGS__); \
        EXPECT_NEAR(a_.x, e_.x, 1e-4f);                       \
        EXPECT_NEAR(a_.y, e_.y, 1e-4f);                       \
        EXPECT_NEAR(a_.z, e_.z, 1e-4f);                       \
    } while (0)

// The running height goes 0, 6, 9, 9, 10.5, 12.5, 13.5, 15.5 through the seven entries. Index -1
// is a gap, index 8 a decoration, and 13 and -2 name no template. Each remaining block stands at
// the height reached before it and is stretched by its size over its template's height, for
// example 1.5 / 3 = 0.5 for index 2.
TEST_F(LevelBuildTest, StacksBlocksByTheirSizesWithGapsDecorationsAndBadEntries) {
    BaseInfo base;
    base.ShowLegType = 1;
    LevelConfig config = Record({{1, 6}, {-1, 3}, {8, 5}, {2, 1.5f}, {13, 2}, {-2, 1}, {0, 2}}, base);
    maker->MakeLevelFromConfig(config);

    std::vector<engine::GameObject*> built = Built();
    ASSERT_EQ(built.size(), 4u);
    EXPECT_VEC(Pos(built[0]), 0, 0, 4);
    EXPECT_VEC(Scale(built[0]), 1, 1.5f, 1);  // 6 units of a 4-unit template
    EXPECT_VEC(Pos(built[1]), 0, 9, 4);       // the decoration, after the 3-unit gap, adds no height
    EXPECT_VEC(Scale(built[1]), 1, 1, 1);
    EXPECT_VEC(Pos(built[2]), 0, 9, 4);
    EXPECT_VEC(Scale(built[2]), 1, 0.5f, 1);
    EXPECT_VEC(Pos(built[3]), 0, 13.5f, 4);  // the two bad entries still count their sizes
    EXPECT_VEC(Scale(built[3]), 1, 2, 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"cant not find item as 13", "wrong item index as -2"}));

    EXPECT_FLOAT_EQ(maker->HeithCache, 15.5f);
    // The getter returns a whole number and drops the fraction: 15.5 gives 15.
    EXPECT_EQ(maker->GetLevelHeight(), 15);
    EXPECT_FLOAT_EQ(maker->GetCurrentLevelInfo().LevelHeight, 15.5f);
    EXPECT_VEC(Pos(objects["EndRingRoot"]), 0, 15.5f, 0);
    EXPECT_VEC(Pos(objects["EndPlatRoot"]), 0, 15.5f, 4);
    // A leg is 4 units longer than the tower, 15.5 + 4 = 19.5, and its centre lies at 15.5 / 2 - 2
    // = 5.75. Around that centre, half the length reaches from -4 up to 15.5.
    EXPECT_VEC(Scale(objects["LeftLeg"]), 0.5f, 19.5f, 0.5f);
    EXPECT_VEC(Pos(objects["RightLeg"]), 3.3f, 5.75f, 4);
}

// Index 12 still has a template but no longer a height, so it is refused. Its size of 2 counts all
// the same, which is why index 11 stands at y = 2. Index 11 is the last one with both.
TEST_F(LevelBuildTest, ABlockIndexMustNameATemplateAndAHeight) {
    data->BlockHeight.pop_back();  // twelve heights for thirteen templates
    maker->MakeLevelFromConfig(Record({{12, 2}, {11, 2}}));
    ASSERT_EQ(Built().size(), 1u);
    EXPECT_VEC(Pos(Built()[0]), 0, 2, 4);
    EXPECT_EQ(errors, std::vector<std::string>{"cant not find item as 12"});
}

// In a type 2 level an entry of index 0 becomes a column of unscaled one-unit blocks, as many as
// its size holds in whole units. The height grows by the blocks stacked, not by the size: 4.7 adds
// 4 and 0.5 adds 0. Index 3 is still stretched as one block, 3 / 2 = 1.5, and the total is 4 + 0 +
// 3 + 2 = 9.
TEST_F(LevelBuildTest, CrumblingLevelsStackUnitBlocks) {
    BaseInfo base;
    base.LevelType = 2;
    base.LevelShowType = 1;  // narrow shows nothing in a type 2 level
    LevelConfig config = Record({{0, 4.7f}, {0, 0.5f}, {3, 3}, {0, 2}}, base);
    config.ItemList[3].IsMoveable = 1;
    maker->MakeLevelFromConfig(config);

    std::vector<engine::GameObject*> built = Built();
    ASSERT_EQ(built.size(), 7u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_VEC(Pos(built[i]), 0, static_cast<float>(i), 4);
        EXPECT_VEC(Scale(built[i]), 1, 1, 1);
    }
    EXPECT_VEC(Pos(built[4]), 0, 4, 4);  // 4.7 stacked four blocks; 0.5 stacked none
    EXPECT_VEC(Scale(built[4]), 1, 1.5f, 1);
    // The sliding flag is set on one entry but applies to both unit blocks made from it, each at
    // its own height.
    EXPECT_VEC(Pos(built[5]), -4, 7, 4);  // both sliding copies start at the left
    EXPECT_VEC(Pos(built[6]), -4, 8, 4);
    EXPECT_FLOAT_EQ(maker->HeithCache, 9);
    EXPECT_EQ(maker->GetCurrentLevelInfo().LevelType, 2);
}

// A narrow tower scales its blocks to 0.3 in x. The child named "target" has to undo this, so its
// own factor must be about 1 / 0.3 = 3.33 for its world scale to stay 1.
TEST_F(LevelBuildTest, NarrowTowersKeepTheTargetsWidth) {
    BaseInfo base;
    base.LevelShowType = 1;
    maker->MakeLevelFromConfig(Record({{1, 4}, {6, 3}}, base));
    std::vector<engine::GameObject*> built = Built();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_VEC(Scale(built[0]), 0.3f, 1, 1);
    EXPECT_VEC(Scale(built[1]), 0.3f, 1, 1);
    EXPECT_NEAR(built[1]->transform()->Find("target")->lossyScale().x, 1.0f, 1e-5f);
}

// Fifty frames make one second. After the delay of 0.5 s, one sweep from x = -4 to 4 takes 100
// frames, so the checks fall on the start, the middle, the right end and the left end again.
TEST_F(LevelBuildTest, SlidingBlocksStartAfterTheirDelay) {
    LevelConfig config = Record({{1, 4}, {0, 2}});
    config.ItemList[1].IsMoveable = 1;
    config.ItemList[1].Delay = 0.5f;
    maker->MakeLevelFromConfig(config);
    engine::GameObject* slider = Built()[1];
    EXPECT_FLOAT_EQ(Pos(slider).x, -4);
    Frames(world, 25);  // the delay
    EXPECT_NEAR(Pos(slider).x, -4, 1e-4f);
    Frames(world, 50);  // half way through the first sweep
    EXPECT_NEAR(Pos(slider).x, 0, 1e-3f);
    Frames(world, 50);  // at the right
    EXPECT_NEAR(Pos(slider).x, 4, 1e-3f);
    Frames(world, 100);  // and back
    EXPECT_NEAR(Pos(slider).x, -4, 1e-3f);
}

// In a type 1 level, blocks whose IsStatic is 0 get a body that falls, except the first entry. The
// gap builds no object, so from there on an object's index in `built` is one less than its
// entry's: entry 4, the static one, is built[3].
TEST_F(LevelBuildTest, FallingLevelsDropLooseBlocksAndTheEndRidesTheLastBlock) {
    BaseInfo base;
    base.LevelType = 1;
    LevelConfig config = Record({{0, 2}, {-1, 2}, {11, 2}, {2, 2}, {12, 2}, {0, 1}, {1, 2}, {12, 2}}, base);
    for (ItemInfo& item : config.ItemList)
        item.IsStatic = 0;
    config.ItemList[4].IsStatic = 1;
    maker->MakeLevelFromConfig(config);

    std::vector<engine::GameObject*> built = Built();
    ASSERT_EQ(built.size(), 7u);
    // The body is used without a null check, so this may be asked only of blocks whose template
    // has a Rigidbody. The loop at the end of the test allows for blocks without one.
    auto kinematic = [](engine::GameObject* go) {
        return go->GetComponent<engine::Rigidbody>()->isKinematic();
    };
    EXPECT_TRUE(kinematic(built[0]));   // the first entry never falls
    EXPECT_FALSE(kinematic(built[1]));  // index 11 after a gap
    EXPECT_TRUE(kinematic(built[3]));   // index 12, static
    EXPECT_FALSE(kinematic(built[4]));  // index 0
    EXPECT_FALSE(kinematic(built[6]));
    EXPECT_TRUE(built[1]->GetComponent<engine::Rigidbody>()->useGravity());
    EXPECT_EQ(objects["EndRingRoot"]->transform()->parent(), built[6]->transform());
    EXPECT_EQ(objects["EndPlatRoot"]->transform()->parent(), built[6]->transform());
    // The sizes add up to 15. Hanging the ring on the last block, which stands at 13, must not
    // change its world position.
    EXPECT_VEC(Pos(objects["EndRingRoot"]), 0, 15, 0);

    // A level that ends on a gap has no last block: the markers stay free. (MakeLevel frees them
    // before each build; here the test does.)
    for (const char* marker : {"EndRingRoot", "EndPlatRoot"})
        objects[marker]->transform()->SetParent(nullptr, true);
    Clear();
    // The final gap adds height but no object, so there is nothing for the markers to ride on.
    maker->MakeLevelFromConfig(Record({{1, 4}, {11, 2}, {-1, 2}}, base));
    EXPECT_EQ(objects["EndRingRoot"]->transform()->parent(), nullptr);

    // Any other type is a plain tower: nothing falls and nothing rides.
    Clear();
    // The record keeps its loose entries. The type alone changes, which shows that IsStatic by
    // itself does not make a block fall.
    base.LevelType = 3;
    config.baseInfo = base;
    maker->MakeLevelFromConfig(config);
    for (engine::GameObject* go : Built()) {
        const auto* body = go->GetComponent<engine::Rigidbody>();
        EXPECT_TRUE(!body || body->isKinematic()) << go->name();
    }
    EXPECT_EQ(objects["EndRingRoot"]->transform()->parent(), nullptr);
}

// The fields of a coin entry are the height, the sliding flag, the columns and the rows. The three
// entries make 1 x 3, 2 x 2 and 2 x 1 coins, nine in all, created row by row from the bottom. So
// indices 0 to 2 are the column, 3 to 6 the sliding group and 7 to 8 the last pair.
TEST_F(LevelBuildTest, CoinColumnsAndSlidingRows) {
    LevelConfig config = Record({{1, 4}});
    config.GoldList = {{10, 0, 1, 3}, {20, 1, 2, 2}, {30, 0, 0, 1}};
    maker->MakeLevelFromConfig(config);
    std::vector<engine::GameObject*> coins = Named("Gold");
    ASSERT_EQ(coins.size(), 9u);
    EXPECT_VEC(Pos(coins[0]), 0.5f, 10, 0);  // one column at the template's x, 3 apart
    EXPECT_VEC(Pos(coins[2]), 0.5f, 16, 0);
    EXPECT_VEC(Pos(coins[3]), -3, 20, 0);  // a sliding pair starts together at x = -3
    EXPECT_VEC(Pos(coins[4]), -3, 20, 0);
    EXPECT_VEC(Pos(coins[6]), -3, 23, 0);
    EXPECT_VEC(Pos(coins[7]), -1, 30, 0);  // Column 0, like 2, makes two columns
    EXPECT_VEC(Pos(coins[8]), 1, 30, 0);
    auto tween = [&](int i) { return coins[i]->GetComponent<CoinControll>()->moveTween; };
    // A coin that stands still gets no tween at all, so moveTween must be tested before it is
    // used.
    EXPECT_FALSE(tween(0));
    EXPECT_FLOAT_EQ(tween(3)->delay(), 0);
    EXPECT_FLOAT_EQ(tween(6)->delay(), 0.1f);  // each row 0.1 s after the one below
    // A loop count of -1 repeats without end, and Yoyo makes every second pass run backwards.
    EXPECT_EQ(tween(6)->loops(), -1);
    EXPECT_EQ(tween(6)->loopType(), engine::LoopType::Yoyo);
}

TEST_F(LevelBuildTest, BranchesStandEveryTenUnitsAndStopTwentyBelowTheTop) {
    // A branch is made at y = 2, 12, 22 and so on while y is below the height minus 20. For 40 the
    // limit is 20, which leaves 2 and 12; for 45 it is 25, so 22 fits as well. For 22 the limit is
    // exactly 2, and the first branch is already left out. In a narrow tower the branches stand
    // 1.75 closer to the middle, 3.5 becoming 1.75 and 2.5 becoming 0.75.
    struct Case {
        int showType, branchType;
        float height;
        std::vector<glm::vec3> at;
    } cases[] = {
        {0, 0, 40, {{3.5f, 2, 6}, {-3.5f, 12, 6}}},
        {0, 1, 45, {{2.5f, 2, 6}, {-2.5f, 12, 6}, {2.5f, 22, 6}}},
        {1, 0, 40, {{1.75f, 2, 6}, {-1.75f, 12, 6}}},
        {1, 1, 40, {{0.75f, 2, 6}, {-0.75f, 12, 6}}},
        {2, 0, 40, {{9, 9, 9}, {9, 9, 9}}},  // other show types keep the template's place
        {0, 0, 22, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "show " << c.showType << " branch " << c.branchType << " height " << c.height);
        BaseInfo base;
        base.LevelShowType = c.showType;
        base.BranchType = c.branchType;
        // A single gap gives the level its height without any block, so the tower holds nothing
        // but branches.
        maker->MakeLevelFromConfig(Record({{-1, c.height}}, base));
        std::vector<engine::GameObject*> branches = Named(c.branchType == 0 ? "Branch" : "Twig");
        ASSERT_EQ(branches.size(), c.at.size());
        for (size_t i = 0; i < branches.size(); ++i) {
            EXPECT_VEC(Pos(branches[i]), c.at[i]);
            // Right-hand branches (the first, third, ...) are turned about the vertical.
            EXPECT_NEAR(branches[i]->transform()->eulerAngles().y, i % 2 == 0 ? 180 : 0, 1e-3f);
        }
        // Without this, the next case would also count the branches of this one.
        Clear();
    }
    // A branch type with no template gives one error for the whole level, not one for each branch
    // that would have stood there.
    BaseInfo base;
    base.BranchType = 2;
    maker->MakeLevelFromConfig(Record({{-1, 40}}, base));
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(errors, std::vector<std::string>{"LevelMaker: branch type 2 names no branch template"});
}

// A glass entry holds the height, the interval and the count; a ring entry has a sliding flag
// after the height. Intervals below 2 are raised to 2: the panes from 10 with interval 1 stand at
// 10 and 12, and the rings from 30 at 30 and 32. Larger intervals stay as given, 20 and 25 or 40
// and 43.
TEST_F(LevelBuildTest, GlassAndRingsAreSpacedAtLeastTheGlassInterval) {
    LevelConfig config = Record({{1, 4}});
    config.GlassList = std::vector<GlassInfo>{{10, 1, 2}, {20, 5, 2}};
    config.ScoreRingList = std::vector<ScoreRingInfo>{{30, 0, 1, 2}, {40, 1, 3, 2}};
    maker->MakeLevelFromConfig(config);
    std::vector<engine::GameObject*> panes = Named("B4");
    ASSERT_EQ(panes.size(), 4u);
    std::vector<float> paneHeights;
    for (auto* p : panes)
        paneHeights.push_back(Pos(p).y);
    EXPECT_EQ(paneHeights, (std::vector<float>{10, 12, 20, 25}));
    EXPECT_VEC(Scale(panes[0]), 1, 1, 1);
    std::vector<engine::GameObject*> rings = Named("Ring");
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_VEC(Pos(rings[1]), 0.25f, 32, 0);
    EXPECT_VEC(Pos(rings[2]), -1.5f, 40, 0);  // sliding rings start at the left
    EXPECT_VEC(Pos(rings[3]), -1.5f, 43, 0);
    // As with rows of coins, the second ring of a sliding group starts 0.1 s after the first.
    EXPECT_FLOAT_EQ(rings[3]->GetComponent<ScoreRingControll>()->moveTween->delay(), 0.1f);
}

// Leg type 1 shows the legs, 0 hides them and another value leaves them alone. Each build also
// hangs a chest on the end platform at its origin and drops the one before.
TEST_F(LevelBuildTest, EveryBuildLeavesOneChestAndSetsTheLegs) {
    BaseInfo base;
    base.ShowLegType = 1;
    maker->MakeLevelFromConfig(Record({{1, 8}}, base));
    engine::GameObject* first = maker->chest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), objects["EndPlatRoot"]->transform());
    EXPECT_VEC(first->transform()->localPosition(), 0, 0, 0);

    base.ShowLegType = 0;
    maker->MakeLevelFromConfig(Record({{1, 12}}, base));
    // Destruction is deferred, so the old chest would still be counted as a child until the world
    // is flushed.
    world.FlushDestroyed();
    EXPECT_EQ(objects["EndPlatRoot"]->transform()->childCount(), 1);
    EXPECT_FALSE(objects["LeftLeg"]->activeSelf());
    EXPECT_FALSE(objects["RightLeg"]->activeSelf());

    base.ShowLegType = 5;  // leaves the legs as they are
    // The two legs are put in different states, so a build that set both to either state would be
    // noticed.
    objects["LeftLeg"]->SetActive(true);
    maker->MakeLevelFromConfig(Record({{1, 12}}, base));
    EXPECT_TRUE(objects["LeftLeg"]->activeSelf());
    EXPECT_FALSE(objects["RightLeg"]->activeSelf());
}

// ---- Levels by number ----

class LevelIndexTest : public LevelBuildTest {
protected:
    // The base set-up runs first, then its index is replaced by an empty table, so each test sees
    // just the rows it adds. Two records are ready: "1", which is 4 units high, and "tall", which
    // is 8 + 30 = 38 high. The different heights show which one was built.
    void SetUp() override {
        LevelBuildTest::SetUp();
        ConfigManager::Instance().LevelIndexData = std::make_unique<LevelIndexDataConfig>();
        WriteFile("NewLevels/Config/1.json", Record({{1, 4}}).ToText());
        WriteFile("NewLevels/Config/tall.json", Record({{1, 8}, {2, 30}}).ToText());
    }
    // The path is optional, so a row without one can be made by passing std::nullopt. Rows of type
    // 1 name a record and those of type 2 a whole-level template.
    void Row(uint32_t id, uint32_t type, std::optional<std::string> path, uint32_t gold) {
        LevelIndexData row;
        row.ID = id;
        row.Type = type;
        row.Path = std::move(path);
        row.Gold = gold;
        ConfigManager::Instance().LevelIndexData->AddData(row);
    }
};

// Level 200 is found by its own number but lies outside the range of the draw, so its gold of 30
// can never turn up for a drawn level.
TEST_F(LevelIndexTest, LevelsUpToTwoHundredAreLookedUpAndTheRestDrawn) {
    Row(7, 1, "tall", 21);
    Row(200, 1, "1", 30);
    maker->MakeLevel(7);
    EXPECT_FLOAT_EQ(maker->HeithCache, 38);
    LevelInfo info = maker->GetCurrentLevelInfo();
    EXPECT_EQ(info.LevelID, 7u);
    EXPECT_EQ(info.LevelBonusGoldNum, 21);
    Clear();
    maker->MakeLevel(200);
    EXPECT_EQ(maker->GetCurrentLevelInfo().LevelBonusGoldNum, 30);
    EXPECT_TRUE(errors.empty());

    // Above 200, or for a missing number, a random key from 0 to 199: here only 7 is one.
    for (int level : {201, 5000, 3}) {
        Clear();
        errors.clear();
        maker->MakeLevel(level);
        // The level keeps the number it was asked for, while gold and height come from the row
        // that was drawn.
        EXPECT_EQ(maker->GetCurrentLevelInfo().LevelID, static_cast<uint32_t>(level));
        EXPECT_EQ(maker->GetCurrentLevelInfo().LevelBonusGoldNum, 21);
        EXPECT_FLOAT_EQ(maker->HeithCache, 38);
        // Each miss of the draw is the table's own "can't find" line.
        ASSERT_FALSE(errors.empty());
        // Level 3 is within the table's range, so it is looked up first. That miss is logged
        // before those of the draw.
        if (level == 3) {
            EXPECT_EQ(errors.front(), "can't find Assets.Config.LevelIndexDataConfig data by key = 3");
        }
        for (const std::string& line : errors)
            EXPECT_EQ(line.rfind("can't find Assets.Config.LevelIndexDataConfig data by key = ", 0), 0u)
                << line;
    }
}

// Both rows lie outside 0 to 199, so drawing until a key fits would never end. The build has to
// notice this and give up, and the single expected error shows that no draw was logged before it
// did.
TEST_F(LevelIndexTest, WithNoKeyToDrawTheBuildStopsWithAnError) {
    Row(200, 1, "1", 30);
    Row(300, 1, "1", 30);
    maker->MakeLevel(250);
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(errors,
              (std::vector<std::string>{"LevelMaker.MakeLevel: the level index has no level from 0 to 199 to "
                                        "draw for level 250"}));
}

// Four ways for a row to fail: a file that is not there, a record without a required field, an
// unknown row type and no path at all.
TEST_F(LevelIndexTest, MissingAndMalformedRecords) {
    Row(1, 1, "gone", 10);
    Row(2, 1, "broken", 10);
    Row(3, 7, "1", 10);
    Row(4, 1, std::nullopt, 10);
    WriteFile("NewLevels/Config/broken.json",
              R"({"ItemList": [{"PrefabIndex": 1}], "GoldList": [], "baseInfo": {}})");

    maker->MakeLevel(1);  // record 1 stands in for the missing one
    EXPECT_EQ(errors, std::vector<std::string>{"No level Find ,NewLevels/Config/gone"});
    EXPECT_EQ(Built().size(), 1u);
    Clear();
    errors.clear();
    // A record that exists but cannot be parsed is not replaced by record 1. The error names the
    // place of the missing field, and nothing is built.
    maker->MakeLevel(2);
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(errors, std::vector<std::string>{
                          "malformed level record NewLevels/Config/broken: /ItemList/0/Size: missing"});
    errors.clear();
    maker->MakeLevel(3);  // a row type that builds nothing
    EXPECT_TRUE(Built().empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(maker->GetCurrentLevelInfo().LevelID, 3u);

    std::filesystem::remove(dir.path() / "NewLevels/Config/1.json");
    engine::Resources::UnloadAll();
    maker->MakeLevel(4);
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"No level Find ,NewLevels/Config/",
                                                "NewLevels/Config/1 asset == null pls check the path"}));
}

// A type 2 row names a template that is a whole level, and its child "End" tells where the level
// ends. Level 1 is a record built first with its own height, type and hidden legs, so that
// whatever the template build leaves untouched can be recognised afterwards.
TEST_F(LevelIndexTest, WholeLevelTemplatesPlaceTheEndAndKeepTheLastLevelsInfo) {
    Row(1, 1, "tall", 10);
    Row(2, 2, "Tower", 12);
    Row(3, 2, "NoEnd", 12);
    Row(4, 2, "Gone", 12);
    WriteFile("NewLevels/Prefab/Tower.json", R"({"name": "Tower", "children": [
        {"name": "Wall", "position": [0, 0, 4]}, {"name": "End", "position": [0, 50, 0]}]})");
    WriteFile("NewLevels/Prefab/NoEnd.json", R"({"name": "NoEnd"})");
    BaseInfo base;
    base.LevelType = 2;
    base.ShowLegType = 0;
    WriteFile("NewLevels/Config/tall.json", Record({{1, 8}, {2, 30}}, base).ToText());
    maker->MakeLevel(1);
    engine::GameObject* firstChest = maker->chest();
    Clear();
    maker->MakeLevel(2);

    ASSERT_EQ(Named("Tower").size(), 1u);
    EXPECT_VEC(Pos(objects["EndRingRoot"]), 0, 50, 0);
    EXPECT_VEC(Pos(objects["EndPlatRoot"]), 0, 50, 4);
    EXPECT_TRUE(objects["LeftLeg"]->activeSelf());  // always shown for a template
    // The legs follow the height of "End", not HeithCache: 50 + 4 = 54 long, with the centre at 50
    // / 2 - 2 = 23.
    EXPECT_VEC(Scale(objects["LeftLeg"]), 0.5f, 54, 0.5f);
    EXPECT_VEC(Pos(objects["LeftLeg"]), -3.3f, 23, 4);
    // The old pointer is compared by address and not used, since its chest has been replaced.
    EXPECT_NE(maker->chest(), firstChest);
    LevelInfo info = maker->GetCurrentLevelInfo();
    EXPECT_EQ(info.LevelID, 2u);
    EXPECT_EQ(info.LevelBonusGoldNum, 12);
    EXPECT_FLOAT_EQ(info.LevelHeight, 38);  // the record level's, as before
    EXPECT_EQ(info.LevelType, 2);
    EXPECT_FLOAT_EQ(maker->HeithCache, 38);

    Clear();
    // NoEnd loads but has no "End" child, and Gone does not load. In both cases no level object
    // remains, and the error names the path that failed.
    maker->MakeLevel(3);
    maker->MakeLevel(4);
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"NewLevels/Prefab/NoEnd/End asset == null pls check the path",
                                                "NewLevels/Prefab/Gone asset == null pls check the path"}));
}

// Loads are counted to show that each build reads its file afresh and drops it when done. A clone
// must therefore not depend on the template it was made from.
TEST_F(LevelIndexTest, ABuiltLevelsRecordAndTemplateDoNotStayCached) {
    Row(1, 1, "tall", 10);
    Row(2, 2, "Tower", 12);
    WriteFile("NewLevels/Prefab/Tower.json", R"({"name": "Tower", "children": [
        {"name": "Wall", "position": [0, 0, 4], "scale": [5, 20, 5], "components": [{"type": "BoxCollider"}]},
        {"name": "End", "position": [0, 50, 0]}]})");
    const int calls = engine::Resources::LoaderCalls();
    // Played twice, as a retry would: each build reads its file again and the clone outlives its source.
    std::vector<size_t> recordBuilds;
    for (int round = 0; round < 2; ++round) {
        Clear();
        maker->MakeLevel(1);
        recordBuilds.push_back(Built().size());
        EXPECT_FALSE(engine::Resources::IsCached("NewLevels/Config/tall", engine::AssetKind::Bytes));
        Clear();
        maker->MakeLevel(2);
        ASSERT_EQ(Named("Tower").size(), 1u);
        EXPECT_FALSE(engine::Resources::IsCached("NewLevels/Prefab/Tower", engine::AssetKind::Template));
        // Looked up after the template has left the cache: the clone must still have its child,
        // position and collider.
        engine::Transform* wall = Named("Tower")[0]->transform()->Find("Wall");
        ASSERT_TRUE(wall);
        EXPECT_VEC(Pos(wall->gameObject()), 0, 0, 4);
        EXPECT_TRUE(wall->gameObject()->GetComponent<engine::BoxCollider>());
        EXPECT_VEC(Pos(objects["EndRingRoot"]), 0, 50, 0);
        Frames(world, 2);
    }
    // The record is 38 high, so the limit for branches is 18 and they stand at 2 and 12. With the
    // two blocks that makes four objects in each round.
    EXPECT_EQ(recordBuilds, std::vector<size_t>(2, 4));  // the two blocks and two branches
    // Two rounds with one record and one template each make four loads. A smaller number would
    // mean that something was kept.
    EXPECT_EQ(engine::Resources::LoaderCalls(), calls + 4);
    EXPECT_EQ(engine::Resources::CachedCount(), 0u);
    EXPECT_TRUE(errors.empty());
}

// Each new LevelMaker checks the shared lists as it is added, with no frame run in between. Lists
// of different length are refused, and so are two empty ones, although their lengths agree.
TEST_F(LevelBuildTest, UnequalOrEmptyBlockListsAreReportedAtStartUp) {
    EXPECT_TRUE(errors.empty());
    data->BlockHeight = {1, 2};
    world.CreateObject("Second")->AddComponent<LevelMaker>();
    data->Blocks.clear();
    data->BlockHeight.clear();
    world.CreateObject("Third")->AddComponent<LevelMaker>();
    EXPECT_EQ(errors, std::vector<std::string>(2, "fatal error . wrong block and height config"));
}

// ---- Endless mode and Levelbuilder ----

TEST_F(LevelBuildTest, EndlessModeStacksChunksOfRisingDifficulty) {
    // A border height belongs to the tier that starts there: 499.9 is still tier 0 and 500 is tier
    // 1, just as 9999 is tier 2 and 10000 is tier 3.
    EXPECT_EQ(maker->GetDifficultLevel(499.9f), 0);
    EXPECT_EQ(maker->GetDifficultLevel(500), 1);
    EXPECT_EQ(maker->GetDifficultLevel(1499), 1);
    EXPECT_EQ(maker->GetDifficultLevel(9999), 2);
    EXPECT_EQ(maker->GetDifficultLevel(10000), 3);
    EXPECT_EQ(maker->GetDifficultLevel(15000), 4);

    InfinitInfo easy, hard;
    easy.Prefab = {Piece("Easy", {{"name", "Easy"}, {"position", {0, 0, 2}}})};
    hard.Prefab = {Piece("Hard", {{"name", "Hard"}})};
    maker->InfinitPrefabs = {easy, hard};
    level_test::TestPlayer* player = Player(world);
    // The first build stacks three chunks, each counted as 100 units, at 0, 100 and 200. The end
    // ring is moved out of the way, since this mode has no end.
    maker->MakeInfinitLevel();
    EXPECT_VEC(Pos(objects["EndRingRoot"]), -100, -100, -100);
    std::vector<float> heights;
    // The chunks are roots of the world and not children of the level root, so they are searched
    // for here by name.
    for (engine::GameObject* root : world.roots()) {
        if (root->name() == "Easy(Clone)") heights.push_back(Pos(root).y);
    }
    EXPECT_EQ(heights, (std::vector<float>{0, 100, 200}));
    EXPECT_FLOAT_EQ(maker->HeithCache, 300);

    player->ballPosition = {0, 200, 0};
    maker->UpdateLevel();  // 100 to go: not yet
    EXPECT_FLOAT_EQ(maker->HeithCache, 300);
    // The test is strict: with exactly 100 units left nothing happens, and with 99.5 left three
    // more chunks take the height from 300 to 600.
    player->ballPosition = {0, 200.5f, 0};
    maker->UpdateLevel();
    EXPECT_FLOAT_EQ(maker->HeithCache, 600);

    size_t before = world.roots().size();
    maker->InfinitBuildLevel(9);  // beyond the last tier: the last one
    EXPECT_EQ(world.roots().back()->name(), "Hard(Clone)");
    EXPECT_EQ(world.roots().size(), before + 3);

    // A tier without templates is reported and adds no height.
    maker->InfinitPrefabs.push_back({});
    maker->InfinitBuildLevel(2);
    EXPECT_EQ(errors, std::vector<std::string>{"LevelMaker: endless tier 2 has no chunk templates"});
    maker->InfinitBuildNum = 0;
    maker->InfinitBuildLevel(0);
    // 600 plus the three Hard chunks gives 900, so neither the empty tier nor the build with a
    // count of 0 added anything.
    EXPECT_FLOAT_EQ(maker->HeithCache, 900);
}

// A level template carries its own markers as named children, and the getters find them in the
// level now loaded. Loading another number first removes the current level, even when the new one
// turns out not to exist.
TEST_F(LevelBuildTest, LevelbuilderKeepsOneLevelAndItsMarkers) {
    WriteFile("Levels/3.json", R"({"name": "L3", "children": [
        {"name": "StartPoint", "position": [0, 4, 0]}, {"name": "EndPoint", "position": [0, 77, 0]},
        {"name": "CameraPoint"}, {"name": "Final", "children": [{"name": "box"}]}]})");
    auto* builder = world.CreateObject("Builder")->AddComponent<Levelbuilder>();
    builder->LoadLevel(3);
    // Kept as a plain pointer because currentLevelRoot is emptied by the next load, while the
    // object itself can still be asked whether its destruction is pending.
    engine::GameObject* first = builder->currentLevelRoot.get();
    ASSERT_TRUE(first);
    // The length is the height of EndPoint itself; the start height of 4 is not subtracted.
    EXPECT_FLOAT_EQ(builder->GetLevelLength(), 77);
    EXPECT_EQ(builder->GetCurrentLevelStart()->gameObject()->name(), "StartPoint");
    EXPECT_TRUE(builder->GetStartCameraTrans());
    EXPECT_EQ(builder->GetFinalBox()->name(), "box");
    EXPECT_FALSE(engine::Resources::IsCached("Levels/3", engine::AssetKind::Template));

    builder->LoadLevel(9);
    EXPECT_TRUE(first->destroyPending());
    EXPECT_FALSE(builder->currentLevelRoot);
    // With no level loaded the getter returns null, so callers have to check it after a failed
    // load.
    EXPECT_FALSE(builder->GetCurrentLevelStart());
    EXPECT_EQ(errors, std::vector<std::string>{"no level prefab was found : 9"});
}

}  // namespace
}  // namespace peckish
