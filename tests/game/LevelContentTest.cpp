// The game's level content as shipped: the level validator over the level scene, the 200 levels
// and their records and templates; the level dump; a level shown on its own.

#include <gtest/gtest.h>

#include "game/config/ConfigManager.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelDump.h"
#include "game/level/LevelPreview.h"
#include "game/level/LevelValidator.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

using level_test::LevelSceneTest;

// Runs the validator, the dump and the preview over the real level scene and its content, using
// the world, maker and scene data that the fixture provides. A level index has to be installed in
// ConfigManager before levels are checked or built by number, so the tests that call the validator
// or the maker directly do that first. One test then damages the index and the scene on purpose to
// see that the validator names both faults, and the others expect the content to pass.
TEST_F(LevelSceneTest, TheLevelContentHoldsItsRules) {
    std::string error;
    ASSERT_TRUE(LevelContent::UseContentLevelIndex(&error)) << error;
    const auto& index = ConfigManager::Instance().LevelIndexData;
    std::vector<std::string> problems = LevelValidator::Check(world);
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;

    // The difficulty rises from tenth to tenth.
    std::vector<float> tenths = LevelValidator::TenthScores(*index, LevelValidator::Blocks(*data));
    ASSERT_EQ(tenths.size(), 10u);
    for (size_t t = 1; t < tenths.size(); ++t)
        EXPECT_GT(tenths[t], tenths[t - 1]);
}

// The fault is planted in a copied index, which replaces the one in ConfigManager before the check
// runs. Problems are searched for one by one, so further findings caused by the same damage do not
// fail the test.
TEST_F(LevelSceneTest, TheValidatorNamesBrokenContent) {
    auto index = LevelContent::LoadLevelIndex(nullptr);
    ASSERT_TRUE(index);
    // A level whose record is missing, and a scene whose glass index names another block.
    auto broken = std::make_unique<Assets::Config::LevelIndexDataConfig>();
    // The rows are read through const references, so each is copied before it goes into the new
    // table. Key 3 alone gets a path with no record behind it.
    for (const auto& [key, row] : index->Datas()) {
        Assets::Config::LevelIndexData copy = row;
        if (key == 3) copy.Path = "nothing";
        broken->AddData(copy);
    }
    ConfigManager::Instance().LevelIndexData = std::move(broken);
    maker->GlassIndex = 5;
    LevelCheckOptions options;
    // Three levels are enough to reach the broken one, which saves checking the rest of the index.
    options.firstLevel = 1;
    options.lastLevel = 3;
    std::vector<std::string> problems = LevelValidator::Check(world, options);
    EXPECT_NE(
        std::find(problems.begin(), problems.end(), "scene: GlassIndex 5 is not the glass pane template"),
        problems.end());
    EXPECT_NE(
        std::find(problems.begin(), problems.end(), "level 3: NewLevels/Config/nothing: no such record"),
        problems.end());
    // The same missing record shows up a second time, as the line logged during the level's build,
    // which the validator collects and quotes under the level's number.
    EXPECT_NE(std::find(problems.begin(), problems.end(),
                        "level 3: logged \"No level Find ,NewLevels/Config/nothing\""),
              problems.end());
}

TEST_F(LevelSceneTest, TheDumpListsTheBuiltLevel) {
    ASSERT_TRUE(LevelContent::UseContentLevelIndex(nullptr));
    maker->MakeLevel(1);
    nlohmann::ordered_json dump = LevelDump::Dump(*maker, *data);
    EXPECT_EQ(dump["LevelInfo"]["LevelID"], 1);
    EXPECT_EQ(dump["LevelInfo"]["LevelBonusGoldNum"], 10);
    // The cached height, the level info and the end ring's y must all agree, since the ring sits
    // at the top of the finished stack.
    EXPECT_EQ(dump["HeithCache"], dump["LevelInfo"]["LevelHeight"]);
    EXPECT_EQ(dump["EndRingRoot"]["position"][1], dump["HeithCache"]);
    EXPECT_TRUE(dump["EndPlatRoot"]["chest"].get<bool>());
    const auto& objects = dump["objects"];
    // One dump entry per child of LevelRoot. ASSERT, because the entries are indexed right after.
    ASSERT_EQ(objects.size(), data->LevelRoot->transform()->childCount());
    EXPECT_EQ(objects[0]["name"], "B01_Wood(Clone)");  // the start block, from the ground up
    EXPECT_EQ(objects[0]["position"], nlohmann::json::array({0.0, 0.0, 4.0}));
    EXPECT_TRUE(objects[0]["kinematic"].is_null());
    // The text form holds one object a line.
    std::string text = LevelDump::ToText(dump);
    // Ten line breaks belong to the rest of the dump, so 30 objects would give 40.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(objects.size()) + 10);
    // ordered_json compares key order as well as values, so the text must keep the order of the
    // fields too.
    EXPECT_EQ(nlohmann::ordered_json::parse(text), dump);
}

TEST_F(LevelSceneTest, APreviewBuildsTheLevelWithABirdAtTheStart) {
    std::string error;
    ASSERT_TRUE(LevelPreview::Build(world, 50, &error)) << error;
    EXPECT_EQ(maker->GetCurrentLevelInfo().LevelID, 50u);
    EXPECT_GT(data->LevelRoot->transform()->childCount(), 20);
    EXPECT_EQ(data->BGRoot->transform()->childCount(), 1);
    engine::GameObject* bird = world.Find("StandInBird");
    ASSERT_TRUE(bird);
    // Compared exactly and not within a tolerance: the bird must be put at the constant itself.
    EXPECT_EQ(bird->transform()->position(), PhysicsTuning::BallStart);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace peckish
