// The game started on damaged data: a store that is not a database, an unreadable collect status
// table, a damaged level record and a damaged whole-level template. Each start logs a clear error,
// runs on, and keeps what was saved.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/PreferenceStore.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

namespace fs = std::filesystem;

// A short headless start on the data the test prepared.
test::ProgramRun Start(const std::string& args) {
    // The frame limit makes the program end by itself, so its exit status and error output can be
    // checked afterwards.
    return test::RunPeckish("--headless --frames 60 " + args);
}

// Reads in binary so the comparison is byte for byte. A file that cannot be opened gives an empty
// string, which then fails the comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DamagedDataTest, AStoreThatIsNotADatabaseIsMovedAsideWholeAndTheGameStartsAfresh) {
    test::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const std::string garbage(3000, '\x5a');
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // program starts.
    std::ofstream(data / "prefs.sqlite", std::ios::binary) << garbage;
    test::ProgramRun run = Start("--data " + data.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    int aside = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(data)) {
        // Matches the start of the name only, because the part after the dash is not fixed here.
        if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(ReadAll(e.path()), garbage);  // nothing of it lost
        }
    }
    // Exactly one copy: none would mean the old data was dropped, more than one that it was moved
    // again within the same start.
    EXPECT_EQ(aside, 1);
}

TEST(DamagedDataTest, AnUnreadableCollectTableIsKeptAsideAndTheRestOfTheStoreStays) {
    test::TempDir dir;
    // The imported file is valid JSON itself; only the text inside the one value is broken. So the
    // import succeeds and the damage is met when the table is read.
    std::ofstream(dir.file("prefs.json"))
        << R"({"CollectStatusTable": "{not json", "Coin": 77, "unlockLevel": 3})";
    test::ProgramRun run = Start("--data " + dir.file("data") + " --prefs " + dir.file("prefs.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("\"CollectStatusTable\" cannot be read"), std::string::npos) << run.err;
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.file("data")));
    // The unreadable text moves to a key of its own, unchanged, so it can still be recovered.
    EXPECT_EQ(store.GetString("CollectStatusTable.corrupt", ""), "{not json");
    // The default of -1 tells a missing key from a stored number.
    EXPECT_EQ(store.GetInt("Coin", -1), 77);
    EXPECT_EQ(store.GetInt("unlockLevel", -1), 3);
}

TEST(DamagedDataTest, ADamagedLevelRecordOrTemplateIsNamedAndTheSavedLevelAndCoinsStay) {
    struct Case {
        int level;
        const char* file;
        const char* text;
        const char* error;
    };
    // Each damaged file is one that the saved level needs: level 2 reads its own record, level 40
    // the Tower1 template. With another level number the file might not be opened and no error
    // would be logged.
    const Case cases[] = {
        {2, "NewLevels/Config/2.json", "{\"ItemList\": [ {\"ItemIn",
         "malformed level record NewLevels/Config/2"},
        {40, "NewLevels/Prefab/Tower1.json", "{\"name\": \"Tower1\", \"children\": [",
         "Tower1.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Fresh data and content for each case, so the damage and the saved level of one cannot
        // reach the next.
        test::TempDir dir;
        test::ContentOverlay content(PECKISH_CONTENT_ROOT);
        content.Write(c.file, c.text);
        std::ofstream(dir.file("prefs.json")) << "{\"unlockLevel\": " << c.level << ", \"Coin\": 55}";
        test::ProgramRun run = Start("--content " + content.root().string() + " --data " + dir.file("data") +
                                     " --prefs " + dir.file("prefs.json"));
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.file("data")));
        // The damage must not make the game skip the level or fall back to the first one.
        EXPECT_EQ(store.GetInt("unlockLevel", -1), c.level);
        EXPECT_EQ(store.GetInt("Coin", -1), 55);
    }
}

}  // namespace
}  // namespace peckish
