// The registry's load sequence, the game's own tables, the JSON wrappers and the sample behaviour.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/JsonUtility.h"
#include "game/config/ConfigManager.h"
#include "game/config/Serialization.h"
#include "game/config/assets/TableCsv.h"
#include "game/config/assets/TableFileWriter.h"
#include "game/config/assets/sample/ConfigUseSample.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

using namespace peckish::Assets::Config;
using peckish::ConfigManager;
using peckish::test::ErrorLog;
using peckish::test::FakeResources;
using peckish::test::Fixture;

// Runs ConfigManager on in-memory resources and checks which paths it asks for, in which order,
// and what it keeps, hands on or logs. A FakeResources supplies the bytes, filled either from the
// reference fixtures or from the content CSVs sent through TableCsv and TableFileWriter, so the
// second route tests the export code as well. Its provider points back into that object, which
// must therefore stay in place while a manager or sample may still load. The later tests run the
// sample through the same kind of provider and take the Serialization wrappers to JSON and back.
const char* const kTables[] = {"ConstStringData", "ConstStringDataCN", "SkinConfigData", "LevelIndexData",
                               "TestConfigData"};

// The reference fixtures under their resource paths.
FakeResources FixtureResources() {
    FakeResources resources;
    for (const char* name : kTables)
        resources.files[std::string("Config/") + name] = Fixture(name);
    return resources;
}

TEST(ConfigManager, LoadsTheTablesInOrderAndHandsTheSkinsOn) {
    FakeResources resources = FixtureResources();
    ConfigManager manager;
    // The table pointers are empty until LoadConfig fills them, so nothing may read through them
    // earlier.
    EXPECT_FALSE(manager.ConstStringData || manager.ConstStringDataCN || manager.LevelIndexData);
    std::vector<std::uint32_t> skins;
    manager.SetBytesProvider(resources.Provider());
    // Set before LoadConfig, because the skin table is handed over during that call.
    manager.SetSkinTableHandler([&](const SkinConfigDataConfig& table) {
        for (const SkinConfigData* skin : table.GetDataList())
            skins.push_back(skin->ID);
    });

    EXPECT_TRUE(manager.LoadConfig());
    // TestConfigData is among the resources but not in this list, as the manager does not load it.
    EXPECT_EQ(resources.requested,
              (std::vector<std::string>{"Config/ConstStringData", "Config/ConstStringDataCN",
                                        "Config/SkinConfigData", "Config/LevelIndexData"}));
    EXPECT_EQ(skins, (std::vector<std::uint32_t>{2001, 1001, 2002}));  // the order of the file's pairs
    EXPECT_EQ(manager.ConstStringData->GetData(2)->Content, "Line one\nLine two");
    EXPECT_EQ(manager.ConstStringDataCN->GetData(10)->Content, "小鸟");
    EXPECT_EQ(manager.LevelIndexData->GetData(3)->Path, "Tower3");

    // A text the Chinese table lacks is not looked for in the default one.
    ErrorLog log;
    // ID 2 exists in the default table, as checked above, so a fallback would show up here as a
    // non-null result.
    EXPECT_EQ(manager.ConstStringDataCN->GetData(2), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"can't find ConstStringDataCNConfig data by key = 2"});
}

TEST(ConfigManager, AFailedStepEndsTheSequence) {
    struct Case {
        const char* broken;
        std::vector<std::string> requested;
        std::string logged;
    } cases[] = {
        {"ConstStringDataCN",
         {"Config/ConstStringData", "Config/ConstStringDataCN"},
         "config table load failed: Config/ConstStringDataCN: no such resource"},
        {"LevelIndexData",
         {"Config/ConstStringData", "Config/ConstStringDataCN", "Config/SkinConfigData",
          "Config/LevelIndexData"},
         "config table load failed: Config/LevelIndexData: no such resource"},
    };
    // The expected paths include the one that fails, because the provider records a path before it
    // looks it up.
    for (const Case& c : cases) {
        FakeResources resources = FixtureResources();
        resources.files.erase(std::string("Config/") + c.broken);
        ConfigManager manager;
        bool skinsHandedOn = false;
        manager.SetBytesProvider(resources.Provider());
        manager.SetSkinTableHandler([&](const SkinConfigDataConfig&) { skinsHandedOn = true; });
        ErrorLog log;
        EXPECT_FALSE(manager.LoadConfig()) << c.broken;
        EXPECT_EQ(resources.requested, c.requested) << c.broken;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.logged});
        // With LevelIndexData missing, the skin table has already been requested when the failure
        // comes, yet the handler stays uncalled: skins are handed on only when the whole sequence
        // succeeds.
        EXPECT_FALSE(skinsHandedOn) << c.broken;
        EXPECT_TRUE(manager.ConstStringData) << "tables loaded before the failure stay";
    }

    // A table file of the wrong class under a table's name.
    FakeResources resources = FixtureResources();
    // These bytes are a well-formed table of another class, so what fails is the check of the root
    // object's class, not the lookup or the parsing.
    resources.files["Config/SkinConfigData"] = Fixture("LevelIndexData");
    ConfigManager manager;
    manager.SetBytesProvider(resources.Provider());
    ErrorLog log;
    EXPECT_FALSE(manager.LoadConfig());
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "config table load failed: Config/SkinConfigData: at byte 92: the root object is a "
                  "Assets.Config.LevelIndexDataConfig, not a Assets.Config.SkinConfigDataConfig"});
    // Skins come third and levels fourth, so stopping at the skins leaves this pointer empty.
    EXPECT_FALSE(manager.LevelIndexData);
}

// The game's tables, exported from their sources the way the build exports them.
FakeResources GameTables() {
    FakeResources resources;
    for (const char* name : kTables) {
        // The schema name is the table name plus Config, so SkinConfigData gives
        // SkinConfigDataConfig. A name added to kTables needs a schema under that rule, a CSV in
        // content/ConfigSrc and a reference fixture, because both resource builders walk the whole
        // list.
        const TableSchema* schema = TableSchema::Find(std::string(name) + "Config");
        std::string csv =
            peckish::test::ReadText(std::string(PECKISH_SOURCE_DIR) + "/content/ConfigSrc/" + name + ".csv");
        RawTable table;
        std::string error;
        // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(TableCsv::Read(csv, *schema, table, error)) << name << ": " << error;
        resources.files[std::string("Config/") + name] = TableFileWriter::Write(table);
    }
    return resources;
}

TEST(GameTables, HoldWhatTheScreensAndLevelsNeed) {
    FakeResources resources = GameTables();
    ConfigManager manager;
    manager.SetBytesProvider(resources.Provider());
    // Holds copies of the records, so the checks below do not depend on how long the table given
    // to the handler lives.
    std::vector<SkinConfigData> skins;
    manager.SetSkinTableHandler([&](const SkinConfigDataConfig& table) {
        for (const SkinConfigData* skin : table.GetDataList())
            skins.push_back(*skin);
    });
    ASSERT_TRUE(manager.LoadConfig());

    // Skins: at least 12 balls and 6 tails, each with its own icon and model, 1001 the starting skin.
    std::set<std::string> icons, models;
    int balls = 0, tails = 0;
    for (const SkinConfigData& skin : skins) {
        // The comparison adds 1 or 0, so a skin of any other type counts towards neither total.
        balls += skin.Type == 1;
        tails += skin.Type == 2;
        // insert gives false in second for a value already in the set, so two skins sharing an
        // icon fail here.
        EXPECT_TRUE(icons.insert(*skin.Icon).second) << skin.ID;
        // A missing Prefab counts as an empty text, so at most one skin can lack a model before
        // this reports a repeat.
        EXPECT_TRUE(models.insert(skin.Prefab.value_or("")).second) << skin.ID;
    }
    EXPECT_GE(balls, 12);
    EXPECT_GE(tails, 6);
    ASSERT_FALSE(skins.empty());
    // The table keeps the order of its source rows, so 1001 has to be the first row of the CSV and
    // not merely present.
    EXPECT_EQ(skins.front().ID, 1001u);
    EXPECT_EQ(skins.front().Type, 1u);

    // Levels 1 to 200, built from level records or whole-level templates, paying more as the levels rise.
    const auto& levels = manager.LevelIndexData->GetDataList();
    // Ends the test on a wrong count, because the loop below indexes 200 entries.
    ASSERT_EQ(levels.size(), 200u);
    for (std::uint32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(levels[i]->ID, i + 1);
        EXPECT_TRUE(levels[i]->Type == 1u || levels[i]->Type == 2u) << levels[i]->ID;
        EXPECT_FALSE(levels[i]->Path->empty());
        // The first level has no predecessor to compare with. Neighbours may pay the same, as only
        // a drop fails.
        if (i > 0) {
            EXPECT_GE(levels[i]->Gold, levels[i - 1]->Gold);
        }
    }
    // The pairwise check would accept one flat amount for all 200 levels; this one demands a real
    // rise from first to last.
    EXPECT_GT(levels.back()->Gold, levels.front()->Gold);

    // Texts: both languages have the same ids, with a page description for every skin kind.
    const auto& english = manager.ConstStringData->GetDataList();
    const auto& chinese = manager.ConstStringDataCN->GetDataList();
    ASSERT_EQ(english.size(), chinese.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        // Compared position by position, so both languages need their IDs in the same row order,
        // not just the same set of IDs.
        EXPECT_EQ(english[i]->ID, chinese[i]->ID);
        EXPECT_FALSE(english[i]->Content->empty());
        EXPECT_FALSE(chinese[i]->Content->empty());
    }
    std::set<std::uint32_t> kinds;
    for (const SkinConfigData& skin : skins)
        kinds.insert(skin.Type);
    // Page texts start at ID 10. Two distinct skin types give pages 0 and 1, so texts 10 and 11
    // must exist in both languages. Only the number of distinct types counts here, not their
    // values.
    for (std::uint32_t page = 0; page < kinds.size(); ++page) {
        EXPECT_NE(manager.ConstStringData->Datas().Find(page + 10), nullptr) << page;
        EXPECT_NE(manager.ConstStringDataCN->Datas().Find(page + 10), nullptr) << page;
    }
}

TEST(GameTables, TheBuildExportedThemIntoTheContentRoot) {
    FakeResources fromSources = GameTables();
    for (const char* name : kTables) {
        std::string path = std::string(PECKISH_CONTENT_ROOT) + "/Config/" + name + ".bytes";
        // ReadBytes gives an empty vector for a file it cannot open, so a missing export fails as
        // a mismatch. After an edit to a CSV, the build has to export again before the bytes
        // agree.
        EXPECT_EQ(peckish::test::ReadBytes(path), fromSources.files[std::string("Config/") + name]) << path;
    }
}

TEST(ConfigUseSample, LogsTheSampleRecords) {
    FakeResources resources = GameTables();
    std::vector<std::string> lines;
    int id =
        engine::Log::AddHandler([&](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Log) lines.push_back(message);
        });
    Sample::ConfigUseSample sample(resources.Provider());
    sample.Start();
    // The handler writes to the local list by reference, so it has to be gone before that list is
    // destroyed.
    engine::Log::RemoveHandler(id);
    // The spacing is part of the expectation: two spaces before the last field in the first four
    // lines, one in the fifth.
    EXPECT_EQ(lines, (std::vector<std::string>{"1 Hello, tables  first", "2 Two lines\nin one cell  second",
                                               "3 A \"quoted\" word\nand a second line  third",
                                               "4 No name here  ", "1 Hello, tables first"}));
    EXPECT_EQ(resources.requested,
              (std::vector<std::string>{"Config/ConstStringData", "Config/TestConfigData"}));
}

TEST(Serialization, MapWrapperWritesKeysThenValuesAndRebuildsTheMap) {
    peckish::OrderedMap<int, int> collect;
    collect.TryAdd(1001, 1);
    collect.TryAdd(1004, 1);
    collect.TryAdd(3, 0);
    peckish::Serialization<int, int> wrapper(collect);
    EXPECT_EQ(nlohmann::json(wrapper).dump(), R"({"keys":[1001,1004,3],"values":[1,1,0]})");
    // nlohmann::json sorts member names while ordered_json keeps the order they were added in;
    // keys comes before values either way, so both give the same text.
    EXPECT_EQ(nlohmann::ordered_json(wrapper).dump(), R"({"keys":[1001,1004,3],"values":[1,1,0]})");

    auto read = nlohmann::json::parse(R"({"keys":[1004,1001,7],"values":[1,0]})")
                    .get<peckish::Serialization<int, int>>();
    // The iterators come from two calls, which works only because ToDictionary returns a reference
    // to one stored map.
    std::vector<std::pair<int, int>> entries(read.ToDictionary().begin(), read.ToDictionary().end());
    EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{1004, 1}, {1001, 0}}));  // surplus keys dropped

    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_THROW(
        (nlohmann::json::parse(R"({"keys":[5,5],"values":[1,2]})").get<peckish::Serialization<int, int>>()),
        std::invalid_argument);

    // With one template argument the wrapper holds a list, written under target instead of keys
    // and values.
    peckish::Serialization<int> list(std::vector<int>{3, 1});
    EXPECT_EQ(nlohmann::json(list).dump(), R"({"target":[3,1]})");
    EXPECT_EQ(nlohmann::json::parse(R"({"target":[4]})").get<peckish::Serialization<int>>().ToList(),
              std::vector<int>{4});
}

TEST(Serialization, TheEngineJsonUtilityWritesAndReadsThroughTheWrappersHooks) {
    using engine::JsonUtility;
    peckish::OrderedMap<int, int> collect;
    collect.TryAdd(1001, 1);
    collect.TryAdd(1004, 1);
    collect.TryAdd(3, 0);
    const peckish::Serialization<int, int> wrapper(collect);
    EXPECT_EQ(JsonUtility::ToJson(wrapper), R"({"keys":[1001,1004,3],"values":[1,1,0]})");
    // The keys list is filled only while writing, so a const wrapper can be written and its own
    // list stays empty.
    EXPECT_TRUE(wrapper.keys.empty()) << "the hook ran on a copy";
    EXPECT_EQ(JsonUtility::ToJson(peckish::Serialization<int, int>()), R"({"keys":[],"values":[]})");

    std::string error;
    auto read = JsonUtility::FromJson<peckish::Serialization<int, int>>(
        R"({"keys":[1004,1001,7],"values":[1,0]})", &error);
    ASSERT_TRUE(read) << error;
    std::vector<std::pair<int, int>> entries(read->ToDictionary().begin(), read->ToDictionary().end());
    EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{1004, 1}, {1001, 0}}));
    EXPECT_TRUE(read->error().empty());

    // Unlike the nlohmann route above, which throws on a repeated key, this read succeeds and
    // leaves the fault in the wrapper, so callers have to look at error(). Index 1 is the second
    // 5.
    auto repeated =
        JsonUtility::FromJson<peckish::Serialization<int, int>>(R"({"keys":[5,5],"values":[1,2]})", &error);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->error(), "repeated key in a serialized map, at index 1");
    // The first pair is not kept either: a repeated key leaves the whole map empty.
    EXPECT_TRUE(repeated->ToDictionary().empty());

    EXPECT_EQ(JsonUtility::ToJson(peckish::Serialization<int>(std::vector<int>{3, 1})),
              R"({"target":[3,1]})");
    auto list = JsonUtility::FromJson<peckish::Serialization<int>>(R"({"target":[4]})", &error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->ToList(), std::vector<int>{4});
}

}  // namespace
