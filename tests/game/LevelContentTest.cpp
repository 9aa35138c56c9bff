// The game's level content as shipped: the level validator over the level scene, the 200 levels
// and their records and templates; every record level made of its layout; the level dump and the
// kept digests of all 200; a level shown on its own.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "game/config/ConfigManager.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelDump.h"
#include "game/level/LevelPreview.h"
#include "game/level/LevelValidator.h"
#include "game/level/TowerLayout.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

using level_test::LevelSceneTest;

// The validator runs over the scene with its default options and returns each broken rule as one
// string. The strings are joined so that a single failing run prints the whole list.
TEST_F(LevelSceneTest, TheLevelContentHoldsItsRules) {
    std::string error;
    // This must stop the test on failure, because the index it installs is dereferenced further
    // down.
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
    // The comparison is strict: two neighbouring tenths with equal scores fail too.
    for (size_t t = 1; t < tenths.size(); ++t)
        EXPECT_GT(tenths[t], tenths[t - 1]);
}

// Breaks two things on purpose, one in the index and one in the scene, and expects each to be
// reported in exact words. The searches use std::find, so further problems in the list do not fail
// the test.
TEST_F(LevelSceneTest, TheValidatorNamesBrokenContent) {
    auto index = LevelContent::LoadLevelIndex(nullptr);
    ASSERT_TRUE(index);
    // A level whose record is missing, and a scene whose glass index names another block.
    auto broken = std::make_unique<Assets::Config::LevelIndexDataConfig>();
    // Rows are copied one by one into a new table, with level 3 alone pointed at a record that
    // does not exist.
    for (const auto& [key, row] : index->Datas()) {
        Assets::Config::LevelIndexData copy = row;
        if (key == 3) copy.Path = "nothing";
        broken->AddData(copy);
    }
    ConfigManager::Instance().LevelIndexData = std::move(broken);
    maker->GlassIndex = 5;
    // The range ends at the broken level, so the check stays short and still reaches it.
    LevelCheckOptions options;
    options.firstLevel = 1;
    options.lastLevel = 3;
    std::vector<std::string> problems = LevelValidator::Check(world, options);
    EXPECT_NE(
        std::find(problems.begin(), problems.end(), "scene: GlassIndex 5 is not the glass pane template"),
        problems.end());
    EXPECT_NE(
        std::find(problems.begin(), problems.end(), "level 3: NewLevels/Config/nothing: no such record"),
        problems.end());
    // The one missing record is reported twice: above as the validator's own finding, and here as
    // the error line that was logged for the level, prefixed with its number.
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
    EXPECT_EQ(dump["HeithCache"], dump["LevelInfo"]["LevelHeight"]);
    // The dump holds the ring's position as an x, y, z array, so element 1 is its height and must
    // equal the height the build reached.
    EXPECT_EQ(dump["EndRingRoot"]["position"][1], dump["HeithCache"]);
    EXPECT_TRUE(dump["EndPlatRoot"]["chest"].get<bool>());
    const auto& objects = dump["objects"];
    ASSERT_EQ(objects.size(), data->LevelRoot->transform()->childCount());
    EXPECT_EQ(objects[0]["name"], "B01_Wood(Clone)");  // the start block, from the ground up
    EXPECT_EQ(objects[0]["position"], nlohmann::json::array({0.0, 0.0, 4.0}));
    // The dump writes null here rather than false, which keeps this block apart from one whose
    // body is merely not kinematic.
    EXPECT_TRUE(objects[0]["kinematic"].is_null());
    // The text form holds one object a line.
    std::string text = LevelDump::ToText(dump);
    // The ten extra line ends belong to the text around the object list. A new top-level entry in
    // the dump may change that number.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(objects.size()) + 10);
    // Parsing the text back must give an equal document, so the line layout may not lose or round
    // a value.
    EXPECT_EQ(nlohmann::ordered_json::parse(text), dump);
}

// Computes each record's layout separately from the build, then compares the two object by object.
// A difference means that the maker and TowerLayout no longer agree.
TEST_F(LevelSceneTest, EveryRecordLevelIsMadeOfItsLayoutAndNothingElse) {
    ASSERT_TRUE(LevelContent::UseContentLevelIndex(nullptr));
    const auto& index = *ConfigManager::Instance().LevelIndexData;
    int checked = 0;
    for (int n = 1; n <= LevelMaker::MaxLevelIndex; ++n) {
        const auto* row = index.Datas().Find(static_cast<uint32_t>(n));
        ASSERT_TRUE(row);
        // Rows of another type have no record to lay out. The count checked at the end keeps this
        // skip from quietly emptying the test.
        if (row->Type != Assets::Config::LevelIndexData::RecordLevel) continue;
        SCOPED_TRACE("level " + std::to_string(n));
        const std::string path = std::string(LevelMaker::ConfigPath) + row->Path.value_or("");
        auto bytes = engine::Resources::Load<engine::BytesAsset>(path);
        ASSERT_TRUE(bytes);
        std::optional<LevelConfig> config = LevelConfig::Parse(bytes->text(), path, nullptr);
        ASSERT_TRUE(config);
        const TowerLayout layout =
            TowerLayout::Of(*config, LevelMaker::BlockHeights(*data), maker->Settings());
        LevelDump::Rebuild(world, n);

        // The level root's children, in the order they were made: blocks, coins, branches, glass
        // panes, score rings.
        std::vector<engine::GameObject*> built;
        for (engine::Transform* t : data->LevelRoot->transform()->children()) {
            // Levels are rebuilt in the same world, so objects of the previous level can still
            // hang under the root while they wait for destruction. Counting them would shift each
            // index below.
            if (!t->gameObject()->destroyPending()) built.push_back(t->gameObject());
        }
        // Equal totals rule out extra objects and also keep the running index within `built` in
        // the loops that follow.
        ASSERT_EQ(built.size(), layout.blocks.size() + layout.coins.size() + layout.branches.size() +
                                    layout.panes.size() + layout.rings.size());
        auto clone = [](const TemplateRef& ref) { return ref.get()->root()->name() + "(Clone)"; };
        // One index runs through all five lists without a reset, so the loops must stay in the
        // order in which the maker creates the objects.
        size_t i = 0;
        for (const TowerBlock& block : layout.blocks) {
            const engine::Transform* t = built[i++]->transform();
            EXPECT_EQ(t->gameObject()->name(), clone(data->Blocks[block.index]));
            EXPECT_FLOAT_EQ(t->position().y, block.y);
            if (block.scale) {
                EXPECT_EQ(t->localScale(), *block.scale);
            }
            if (block.slides) {
                EXPECT_FLOAT_EQ(t->position().x, -4);
            }
        }
        for (const TowerCoin& coin : layout.coins) {
            const engine::Transform* t = built[i++]->transform();
            EXPECT_EQ(t->gameObject()->name(), clone(data->GoldPrefab));
            EXPECT_FLOAT_EQ(t->position().y, coin.y);
            // A coin with a slide delay is moved by its tween, so its x is compared only when it
            // stands still.
            if (coin.x && !coin.slideDelay) {
                EXPECT_FLOAT_EQ(t->position().x, *coin.x);
            }
        }
        for (const TowerBranch& branch : layout.branches) {
            const engine::Transform* t = built[i++]->transform();
            EXPECT_EQ(t->gameObject()->name(), clone(data->BranchList[layout.branchType]));
            if (branch.position) {
                EXPECT_EQ(t->position(), *branch.position);
            }
        }
        for (const TowerPane& pane : layout.panes) {
            const engine::Transform* t = built[i++]->transform();
            EXPECT_EQ(t->gameObject()->name(), clone(data->Blocks[maker->GlassIndex]));
            EXPECT_FLOAT_EQ(t->position().y, pane.y);
        }
        for (const TowerRing& ring : layout.rings)
            EXPECT_FLOAT_EQ(built[i++]->transform()->position().y, ring.y);

        // The end markers stand on the top, on the last block of a falling level.
        const engine::Transform* carrier =
            layout.endCarrier ? built[*layout.endCarrier]->transform() : nullptr;
        EXPECT_EQ(data->EndRingRoot->transform()->parent(), carrier);
        EXPECT_EQ(data->EndPlatRoot->transform()->parent(), carrier);
        // This is the world position, so the same height is expected whether or not the ring hangs
        // on a block.
        EXPECT_FLOAT_EQ(data->EndRingRoot->transform()->position().y, layout.top);
        EXPECT_FLOAT_EQ(maker->GetCurrentLevelInfo().LevelHeight, layout.top);
        ++checked;
    }
    // Guards against a loop that passes because nearly all rows were skipped: at least 191 levels
    // must have been compared.
    EXPECT_GT(checked, 190);
}

TEST_F(LevelSceneTest, EveryLevelIsBuiltAsItsKeptDigestSays) {
    // The levels built one after another, as a player meets them; a change to how levels are built
    // or to their content shows here.
    const std::string kept = std::string(PECKISH_SOURCE_DIR) + "/tests/game/fixtures/levels/LevelDumps.txt";
    std::ifstream file(kept);
    ASSERT_TRUE(file) << kept;
    // The file is kept whole for the size check at the end and also read line by line through
    // `lines`.
    std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LevelContent::UseContentLevelIndex(nullptr));
    std::string actual;
    std::string changed;
    std::istringstream lines(expected);
    for (int n = 1; n <= LevelMaker::MaxLevelIndex; ++n) {
        const std::string line =
            "level " + std::to_string(n) + " " + LevelDump::Digest(LevelDump::Rebuild(world, n));
        // Declared inside the loop so that it starts empty: if the kept file runs out of lines,
        // the remaining levels count as changed.
        std::string keptLine;
        std::getline(lines, keptLine);
        // Level numbers are collected instead of failing at once, so one run names all the levels
        // that differ.
        if (line != keptLine) changed += (changed.empty() ? "" : ", ") + std::to_string(n);
        actual += line + "\n";
    }
    EXPECT_EQ(changed, "")
        << "levels built differently. build/tools/levels/peckish-levels dump N prints a level; if the "
           "change is meant, keep the output of `build/tools/levels/peckish-levels dump 1-200 --digest` "
           "in tests/game/fixtures/levels/LevelDumps.txt";
    // Catches what the line comparison cannot see, such as surplus lines after the last level.
    EXPECT_EQ(actual.size(), expected.size());
}

// A preview needs more than the tower: the test also looks for one background object and a bird at
// the ball's start position, and expects no logged error.
TEST_F(LevelSceneTest, APreviewBuildsTheLevelWithABirdAtTheStart) {
    std::string error;
    ASSERT_TRUE(LevelPreview::Build(world, 50, &error)) << error;
    EXPECT_EQ(maker->GetCurrentLevelInfo().LevelID, 50u);
    EXPECT_GT(data->LevelRoot->transform()->childCount(), 20);
    EXPECT_EQ(data->BGRoot->transform()->childCount(), 1);
    engine::GameObject* bird = world.Find("StandInBird");
    ASSERT_TRUE(bird);
    EXPECT_EQ(bird->transform()->position(), PhysicsTuning::BallStart);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace peckish
