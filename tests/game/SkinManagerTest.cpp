// The skin catalogue: built from the skin table, its lookups, and the price of the next skin, with
// ownership read live from the player data store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Resources.h"
#include "engine/scene/World.h"
#include "game/config/ConfigManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinManager.h"
#include "game/services/ResourceManager.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

using Assets::Config::SkinConfigData;
using Assets::Config::SkinConfigDataConfig;

// Builds small skin tables by hand, turns them into a catalogue with InitSkinData and checks the
// lookups, the order of kinds and the price of the next skin. The player data sits on the same
// object as the skin manager and supplies ownership, so a test changes a skin's status there and
// asks the manager again. Errors logged on the way are collected by the fixture, which lets a test
// tell a silent miss from a reported one. The last test loads the game's own tables instead.
SkinConfigData Skin(std::uint32_t id, std::uint32_t type, std::optional<std::string> prefab = std::nullopt) {
    SkinConfigData record;
    record.ID = id;
    record.Type = type;
    record.Icon = "icon" + std::to_string(id);
    // Without a prefab the record gets "Model" plus its id. An explicit empty string counts as
    // given and stays empty.
    record.Prefab = prefab ? prefab : std::optional<std::string>("Model" + std::to_string(id));
    return record;
}

// A table whose records are stored under the given keys (a file's pair keys need not equal the IDs).
SkinConfigDataConfig Table(const std::vector<SkinConfigData>& records) {
    SkinConfigDataConfig table;
    // Keys simply count up from 1, so two records with the same skin ID both enter the table and
    // clash only when the catalogue is built.
    std::uint32_t key = 0;
    for (const SkinConfigData& record : records)
        table.Insert(++key, record);
    return table;
}

std::vector<std::uint32_t> Ids(const std::vector<SkinData>& skins) {
    std::vector<std::uint32_t> ids;
    for (const SkinData& skin : skins)
        ids.push_back(skin.ID);
    return ids;
}

class SkinManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        ASSERT_TRUE(engine::PreferenceStore::Default().Open(dir.path().string()));
        logId = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
        engine::GameObject* managers = world.CreateObject("Managers");
        player = managers->AddComponent<PlayerData>();
        skins = managers->AddComponent<SkinManager>();
        // The store must be open by now. Its new directory holds no values, so the player starts
        // as on a fresh install.
        player->LoadData();
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to go before the fixture does.
        engine::Log::RemoveHandler(logId);
        engine::PreferenceStore::Default().Close();
    }

    // Declared first and so destroyed last, after the world whose components use the store.
    test::TempDir dir;
    engine::World world;
    PlayerData* player = nullptr;
    SkinManager* skins = nullptr;
    std::vector<std::string> errors;
    int logId = 0;
};

TEST_F(SkinManagerTest, TheCatalogueKeepsTheTableOrderAndListsEachKindOnce) {
    skins->InitSkinData(Table({Skin(2001, 2), Skin(1001, 1), Skin(2002, 2), Skin(3001, 7, "")}));
    // Kinds come in order of first appearance: 2001 brings 2, 1001 brings 1, 2002 adds nothing new
    // and 3001 brings 7.
    EXPECT_EQ(skins->GetSkinTypeList(), (std::vector<int>{2, 1, 7}));
    EXPECT_EQ(Ids(skins->GetSpecSkinDataByType(2)), (std::vector<std::uint32_t>{2001, 2002}));
    EXPECT_EQ(Ids(skins->GetSpecSkinDataByType(1)), (std::vector<std::uint32_t>{1001}));
    EXPECT_TRUE(skins->GetSpecSkinDataByType(5).empty());

    const SkinData odd = skins->GetSkinData(3001);
    EXPECT_EQ(static_cast<int>(odd.SkinType), 7);  // whatever number the table holds
    EXPECT_EQ(odd.Icon, "icon3001");
    EXPECT_EQ(odd.Prefab, "");
    EXPECT_EQ(skins->GetSkiPrefabPath(2002), "Model2002");
    EXPECT_EQ(skins->GetSkiPrefabPath(3001), "");
    // An unknown id gives no value, while a known skin without a prefab gives an empty path.
    // Neither logs an error.
    EXPECT_EQ(skins->GetSkiPrefabPath(5555), std::nullopt);
    EXPECT_TRUE(errors.empty());

    // Built again from scratch, not added to.
    skins->InitSkinData(Table({Skin(1001, 1)}));
    EXPECT_EQ(skins->skinDic.size(), 1u);
    EXPECT_EQ(skins->GetSkinTypeList(), std::vector<int>{1});
}

TEST_F(SkinManagerTest, ARepeatedSkinIdIsLoggedAndTheFirstRecordKept) {
    skins->InitSkinData(Table({Skin(1001, 1, "First"), Skin(1002, 1), Skin(1001, 2, "Second")}));
    EXPECT_EQ(errors, std::vector<std::string>{"skin table: skin id 1001 appears more than once; the first "
                                               "record is kept"});
    EXPECT_EQ(skins->GetSkiPrefabPath(1001), "First");
    // The second 1001 is dropped whole, so its kind 2 never reaches the list.
    EXPECT_EQ(skins->GetSkinTypeList(), std::vector<int>{1});
}

TEST_F(SkinManagerTest, AnUnknownIdIsLoggedAndAnswersTheRecordOfIdZero) {
    skins->InitSkinData(Table({Skin(1001, 1)}));
    const SkinData none = skins->GetSkinData(5555);
    EXPECT_EQ(errors, std::vector<std::string>{"no such id 5555"});
    EXPECT_EQ(none, SkinData{});  // no record 0 either: an empty one

    skins->InitSkinData(Table({Skin(1001, 1), Skin(0, 1, "Placeholder")}));
    EXPECT_EQ(skins->GetSkinData(5555).Prefab, "Placeholder");
    EXPECT_EQ(skins->GetSkinData(1001).Prefab, "Model1001");
    // One error for each of the two lookups of 5555; finding 1001 adds none.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SkinManagerTest, ThePriceRuleRoundsIn32BitFloatingPoint) {
    // Indexed by the number of skins owned. The price dips from 108 at none to 100 at one and
    // rises from there.
    const int prices[] = {108, 100, 108, 132, 172, 228, 300, 388, 491, 612, 747, 900, 1068, 1252, 1451, 1667};
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(SkinManager::BuySkinPrice(n), prices[n]) << n << " owned";
    EXPECT_EQ(SkinManager::BuySkinPrice(1'000'000), INT_MAX);  // no overflow, however many
}

TEST_F(SkinManagerTest, OwnedSkinsAreCountedLiveFromThePlayerData) {
    std::vector<SkinConfigData> records;
    for (std::uint32_t id = 1001; id <= 1012; ++id)
        records.push_back(Skin(id, 1));
    skins->InitSkinData(Table(records));

    EXPECT_EQ(skins->GetUnLockSkinNum(), 1);  // a fresh install owns the starting skin
    EXPECT_EQ(skins->GetBuySkinPrice(), 100);
    player->ChangeCollectStatus(1004, 1);
    EXPECT_EQ(skins->GetBuySkinPrice(), 108);
    player->ChangeCollectStatus(1005, 1);
    EXPECT_EQ(skins->GetBuySkinPrice(), 132);

    player->ChangeCollectStatus(9999, 1);  // owned, but not in the catalogue
    player->ChangeCollectStatus(1006, 0);
    player->ChangeCollectStatus(1007, -1);
    // Still the starting skin, 1004 and 1005: an id outside the catalogue does not count, nor does
    // a status of 0 or -1.
    EXPECT_EQ(skins->GetUnLockSkinNum(), 3);

    for (std::uint32_t id = 1006; id <= 1010; ++id)
        player->ChangeCollectStatus(static_cast<int>(id), 1);
    // Five more skins, 1006 to 1010, make 3 + 5 = 8 owned, and the price table above gives 491 for
    // 8.
    EXPECT_EQ(skins->GetUnLockSkinNum(), 8);
    EXPECT_EQ(skins->GetBuySkinPrice(), 491);
}

TEST_F(SkinManagerTest, StartUpLoadsTheGameTablesThroughTheResourceManagerIntoTheCatalogue) {
    world.CreateObject("Services")->AddComponent<ResourceManager>();
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    ASSERT_TRUE(ConfigManager::Instance().LoadConfig());
    // The loaded resources are dropped before the checks, so the catalogue has to stand on its own
    // data.
    engine::Resources::UnloadAll();

    ASSERT_GE(skins->skinDic.size(), 18u);
    EXPECT_EQ(skins->skinDic.begin()->first, 1001u);
    EXPECT_EQ(skins->GetSkinTypeList(), (std::vector<int>{1, 2}));
    EXPECT_GE(skins->GetSpecSkinDataByType(1).size(), 12u);
    EXPECT_GE(skins->GetSpecSkinDataByType(2).size(), 6u);
    EXPECT_EQ(skins->GetBuySkinPrice(), 100);
    // The skin a new player wears must be in the catalogue; an empty path would pass too, since
    // only the presence of a value is tested.
    EXPECT_TRUE(skins->GetSkiPrefabPath(static_cast<std::uint32_t>(player->GetCurrentSkinIndex())));
    EXPECT_TRUE(ConfigManager::Instance().LevelIndexData);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace peckish
