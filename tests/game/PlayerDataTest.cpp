// The player data store on a fresh preference store in a temporary folder: load defaults and
// fall-backs, the level, coin, score, skin and time operations, the bulk save and restarts.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/io/JsonUtility.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Time.h"
#include "engine/io/WallClock.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/scene/World.h"
#include "game/progress/PlayerData.h"
#include "tests/support/QuotaVfs.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

using engine::LogType;
using engine::PreferenceStore;

// Drives a PlayerData component against the shared preference store and checks what it holds in
// memory and what it leaves in the store. Most tests follow one path: raw keys are put in the
// store, Restart reopens it and loads a new component, an operation runs, and then getters and
// stored keys are compared separately, because the two may differ on purpose. A log handler
// collects errors and warnings for the tests to count, and a simulated clock makes written times
// exact. Create and Restart destroy the previous component, so a pointer taken before either call
// must not be used after it.
constexpr int64_t kDec17 = 1576570085;  // 2019-12-17 08:08:05 UTC, a Tuesday

// Copying into a vector makes the comparison cover order as well as content. The map keeps the
// order of insertion, not of keys: a table stored as 1004, 1001 is expected back in that order.
std::vector<std::pair<int, int>> Entries(const OrderedMap<int, int>& map) {
    return {map.begin(), map.end()};
}

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        // The offset is in minutes: 480 is eight hours, so 08:08:05 UTC reads as 16:08:05 local
        // time in the stored texts.
        engine::WallClock::Simulate(kDec17, 480);
        ASSERT_TRUE(store().Open(dir.path().string()));
        // The handler captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        logId = engine::Log::AddHandler([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
            if (t == LogType::Warning) warnings.push_back(m);
        });
    }
    // The store and the clock outlive the fixture. Closing the store here, before the members are
    // destroyed, lets go of the file while its folder still exists.
    void TearDown() override {
        engine::Log::RemoveHandler(logId);
        store().Close();
        engine::WallClock::UseSystem();
    }

    static PreferenceStore& store() { return PreferenceStore::Default(); }

    // A fresh player data component, not loaded yet.
    PlayerData* Create() {
        // At most one component exists at a time, so a pause sent through the world reaches the
        // newest one and no older one can write its stale values.
        if (holder) world.DestroyImmediate(holder);
        holder = world.CreateObject("PlayerData");
        return holder->AddComponent<PlayerData>();
    }
    // The game started again: the store read back from its file, a new component, LoadData.
    PlayerData* Restart() {
        // No pause is sent before the store closes, so a restart shows what the operations saved
        // by themselves, without the help of the bulk save.
        store().Close();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(store().Open(dir.path().string()));
        PlayerData* data = Create();
        data->LoadData();
        return data;
    }

    // Declared first and therefore destroyed last, after the world and its components.
    test::TempDir dir;
    engine::World world;
    // Owned by the world; null until the first Create.
    engine::GameObject* holder = nullptr;
    std::vector<std::string> errors, warnings;
    int logId = 0;
};

TEST_F(PlayerDataTest, AFreshInstallStartsAtLevelOneWithTheStartingSkinAndWritesNothing) {
    PlayerData* data = Create();
    EXPECT_EQ(data->GetVibrate(), VibrateState::VibrateOff);  // constructed values, before the load
    EXPECT_EQ(data->GetLastFreeCoinTime().year, 1);
    EXPECT_EQ(data->GetCurrentSkinIndex(), 0);

    data->LoadData();
    EXPECT_EQ(data->CurrentEnterLv(), 1);
    EXPECT_EQ(data->UnlockLevel(), 1);
    EXPECT_EQ(data->GetCoin(), 0);
    EXPECT_EQ(data->GetBestScore(), 0);
    // With no table stored, the load still adds the starting skin as owned, which is why skin 1001
    // can be worn.
    EXPECT_EQ(Entries(data->GetCollectStatus()), (std::vector<std::pair<int, int>>{{1001, 1}}));
    EXPECT_EQ(data->GetCurrentSkinIndex(), 1001);
    // With no stored time, the load takes the current clock, including its offset.
    EXPECT_EQ(data->GetLastFreeCoinTime().unixSeconds, kDec17);
    EXPECT_EQ(data->GetLastFreeCoinTime().utcOffsetMinutes, 480);
    EXPECT_EQ(data->GetVibrate(), VibrateState::VibrateOn);
    // The defaults exist in memory alone, so a later look at the store can still tell a fresh
    // install from saved progress.
    for (const char* key : {"unlockLevel", "_currentEnterLv", "Coin", "BestScore", "Skin",
                            "CollectStatusTable", "LastFreeCoinTime", "Vibrate"})
        EXPECT_FALSE(store().HasKey(key)) << key;
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerDataTest, NextLevelWritesBothLevelKeysAndTheCoinsAndSurvivesARestart) {
    PlayerData* data = Restart();
    data->AddCoin(5);
    // The key is removed behind the component's back. It can come back as 5 only if NextLevel
    // writes the balance from memory along with the levels.
    store().DeleteKey("Coin");
    data->NextLevel();
    EXPECT_EQ(data->CurrentEnterLv(), 2);
    EXPECT_EQ(data->UnlockLevel(), 2);
    EXPECT_EQ(store().GetInt("_currentEnterLv"), 2);
    EXPECT_EQ(store().GetInt("unlockLevel"), 2);
    EXPECT_EQ(store().GetInt("Coin"), 5);
    EXPECT_EQ(Restart()->CurrentEnterLv(), 2);
}

// A start resumes from unlockLevel, not from _currentEnterLv. With 3 unlocked and a switch to 7,
// the restart gives 3 even though _currentEnterLv holds 7. A pause runs the bulk save, which
// copies the level being played into unlockLevel, and then the restart gives 7.
TEST_F(PlayerDataTest, ALevelSetByTheDebugSwitchOrPreLevelSurvivesARestartOnlyAfterAPause) {
    struct Case {
        const char* name;
        void (*between)(engine::World&, PlayerData&);
        int resumesAt;
    } cases[] = {
        {"no pause", [](engine::World&, PlayerData&) {}, 3},
        {"a resume only", [](engine::World&, PlayerData& data) { data.OnApplicationPause(false); }, 3},
        {"a pause", [](engine::World& world, PlayerData&) { world.SetApplicationPaused(true); }, 7},
    };
    for (const Case& c : cases) {
        store().DeleteAll();
        store().SetInt("unlockLevel", 3);
        PlayerData* data = Restart();
        data->DebugSwithLevel(7);
        EXPECT_EQ(data->CurrentEnterLv(), 7) << c.name;
        EXPECT_EQ(store().GetInt("_currentEnterLv"), 7) << c.name;
        EXPECT_EQ(store().GetInt("unlockLevel"), 3) << c.name;
        c.between(world, *data);
        // Ends the pause of the third case before the restart, so the new component starts in a
        // running world.
        world.SetApplicationPaused(false);
        EXPECT_EQ(Restart()->CurrentEnterLv(), c.resumesAt) << c.name;
    }

    // The last case left 7 under both level keys. Resetting unlockLevel alone makes PreLevel go
    // from 3 to 2, which also shows that the 7 left in _currentEnterLv is ignored at load.
    store().SetInt("unlockLevel", 3);
    PlayerData* data = Restart();
    data->PreLevel();
    EXPECT_EQ(data->CurrentEnterLv(), 2);
    EXPECT_EQ(store().GetInt("_currentEnterLv"), 2);
    EXPECT_EQ(Restart()->CurrentEnterLv(), 3);
}

TEST_F(PlayerDataTest, TheDebugSwitchTakesNumbersBelow200AndPreLevelStopsAtOne) {
    PlayerData* data = Restart();
    data->DebugSwithLevel(200);
    // The whole message is compared, so a change to its wording has to be made here too.
    EXPECT_EQ(errors, std::vector<std::string>{"no level idex 200"});
    EXPECT_EQ(data->CurrentEnterLv(), 1);
    EXPECT_FALSE(store().HasKey("_currentEnterLv"));

    // The limit applies at the top only: zero and negative numbers are taken and stored as they
    // are, without an error.
    for (int level : {199, 0, -5}) {
        data->DebugSwithLevel(level);
        EXPECT_EQ(data->CurrentEnterLv(), level);
        EXPECT_EQ(store().GetInt("_currentEnterLv"), level);
    }
    EXPECT_EQ(errors.size(), 1u);

    data->DebugSwithLevel(1);
    data->PreLevel();
    EXPECT_EQ(data->CurrentEnterLv(), 1);
    EXPECT_EQ(store().GetInt("_currentEnterLv"), 1);
    // One less than INT_MIN does not fit an int, so PreLevel has to arrive at 1 without doing that
    // subtraction in int.
    data->DebugSwithLevel(INT_MIN);
    data->PreLevel();
    EXPECT_EQ(data->CurrentEnterLv(), 1);
    EXPECT_FALSE(store().HasKey("unlockLevel"));
}

TEST_F(PlayerDataTest, AWornSkinThatIsNotOwnedFallsBackToTheStartingSkinWithoutAWrite) {
    struct Case {
        const char* table;  // stored collect table, "" for none
        int stored, worn;
    } cases[] = {
        {"", 1004, 1001},
        {R"({"keys":[1001,1007],"values":[1,1]})", 1004, 1001},
        {R"({"keys":[1004],"values":[0]})", 1004, 1001},
        {R"({"keys":[1004],"values":[1]})", 1004, 1004},
        {R"({"keys":[1004],"values":[-1]})", 1004, 1004},  // only 0 counts as locked here
        {"", 0, 1001},
    };
    for (const Case& c : cases) {
        store().DeleteAll();
        store().SetInt("Skin", c.stored);
        if (*c.table) store().SetString("CollectStatusTable", c.table);
        EXPECT_EQ(Restart()->GetCurrentSkinIndex(), c.worn) << c.table << " " << c.stored;
        // The fallback changes the worn skin in memory; the stored choice stays until something
        // saves the skin.
        EXPECT_EQ(store().GetInt("Skin"), c.stored);
    }
}

// Keys and values are paired by position up to the shorter list. Three keys with two values give
// 1001 and 1004, and 1007 is dropped.
TEST_F(PlayerDataTest, TheCollectTableIsRebuiltFromTheShorterListAndGainsTheStartingSkin) {
    store().SetString("CollectStatusTable", R"({"keys":[1001,1004,1007],"values":[1,1]})");
    PlayerData* data = Restart();
    EXPECT_EQ(Entries(data->GetCollectStatus()), (std::vector<std::pair<int, int>>{{1001, 1}, {1004, 1}}));
    // An id missing from the table reads as 0, the same as a locked skin.
    EXPECT_EQ(data->GetCollectStatus(1007u), 0);
    EXPECT_EQ(data->GetCollectStatus(1004u), 1);

    const std::string stored = R"({"keys":[1004,1001],"values":[1,0],"extra":true})";
    store().SetString("CollectStatusTable", stored);
    data = Restart();
    // The stored 0 for 1001 becomes 1 in place, so it stays behind 1004. The unknown member
    // "extra" is ignored without an error.
    EXPECT_EQ(Entries(data->GetCollectStatus()), (std::vector<std::pair<int, int>>{{1004, 1}, {1001, 1}}));
    EXPECT_EQ(store().GetString("CollectStatusTable"), stored);  // not written back at load
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerDataTest, ChangingACollectStatusWritesTheWholeTableInItsOrder) {
    PlayerData* data = Restart();
    data->ChangeCollectStatus(1004, 1);  // buying 1004 on a fresh install
    EXPECT_EQ(store().GetString("CollectStatusTable"), R"({"keys":[1001,1004],"values":[1,1]})");
    data->ChangeCollectStatus(1001, 0);
    // Neither the id nor the status is checked against a range; a new id goes to the end of the
    // table.
    data->ChangeCollectStatus(-3, 7);
    EXPECT_EQ(store().GetString("CollectStatusTable"), R"({"keys":[1001,1004,-3],"values":[0,1,7]})");
    // The 0 stored for 1001 does not survive: the load marks the starting skin as owned again,
    // while the other entries come back unchanged.
    EXPECT_EQ(Entries(Restart()->GetCollectStatus()),
              (std::vector<std::pair<int, int>>{{1001, 1}, {1004, 1}, {-3, 7}}));
}

TEST_F(PlayerDataTest, CoinsAndBestScoreAreWrittenAtOnce) {
    PlayerData* data = Restart();
    data->AddCoin(30);
    EXPECT_EQ(store().GetInt("Coin"), 30);
    EXPECT_FALSE(data->UseCoin(31));
    EXPECT_EQ(data->GetCoin(), 30);
    EXPECT_TRUE(data->UseCoin(30));  // exactly the balance
    EXPECT_EQ(data->GetCoin(), 0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store().GetInt("Coin", -1), 0);

    // With the key gone, any write by the refused purchase would bring it back and be noticed.
    store().DeleteKey("Coin");
    EXPECT_FALSE(data->UseCoin(1));
    EXPECT_FALSE(store().HasKey("Coin"));  // a refused purchase writes nothing

    // A balance never wraps around.
    data->AddCoin(INT_MAX);
    data->AddCoin(1);
    EXPECT_EQ(data->GetCoin(), INT_MAX);
    // Taking away INT_MIN means adding 2147483648, which exceeds the range of int, so the balance
    // is held at INT_MAX.
    EXPECT_TRUE(data->UseCoin(INT_MIN));
    EXPECT_EQ(data->GetCoin(), INT_MAX);

    data->SetBestScore(50);
    EXPECT_EQ(store().GetInt("BestScore"), 50);
    store().DeleteKey("BestScore");
    data->SetBestScore(10);  // lower: the best stays and is still written
    EXPECT_EQ(data->GetBestScore(), 50);
    EXPECT_EQ(store().GetInt("BestScore"), 50);
    EXPECT_EQ(Restart()->GetBestScore(), 50);
}

TEST_F(PlayerDataTest, APurchaseALevelPassedAndARewardSurviveACrashWholeOrNotAtAll) {
    // Each action is started from the same store and killed after the first, second and third page
    // of log it writes (or it ends before): the store holds all of the action or none of it.
    struct Case {
        const char* name;
        void (*act)(PlayerData&);
        bool (*before)(PreferenceStore&);
        bool (*after)(PreferenceStore&);
    } cases[] = {
        {"a purchase", [](PlayerData& d) { EXPECT_TRUE(d.BuySkin(1004, 100)); },
         [](PreferenceStore& s) { return s.GetInt("Coin") == 250 && !s.HasKey("CollectStatusTable"); },
         [](PreferenceStore& s) {
             // 250 less 100 leaves 150. Coins, worn skin and table have to change together:
             // written one by one, a kill in between could take the coins without giving the skin.
             return s.GetInt("Coin") == 150 && s.GetInt("Skin") == 1004 &&
                    s.GetString("CollectStatusTable") == R"({"keys":[1001,1004],"values":[1,1]})";
         }},
        {"a level passed",
         [](PlayerData& d) {
             // The bonus must not reach the store before NextLevel does. A stored 255 with level 3
             // would match neither the state before nor the state after.
             d.AddLevelBonus(5);
             d.NextLevel();
         },
         [](PreferenceStore& s) {
             return s.GetInt("Coin") == 250 && s.GetInt("unlockLevel") == 3 && !s.HasKey("_currentEnterLv");
         },
         [](PreferenceStore& s) {
             return s.GetInt("Coin") == 255 && s.GetInt("unlockLevel") == 4 &&
                    s.GetInt("_currentEnterLv") == 4 && s.GetInt("BestScore") == 70;
         }},
        {"a free-coin reward", [](PlayerData& d) { d.GrantFreeCoins(100); },
         [](PreferenceStore& s) { return s.GetInt("Coin") == 250 && !s.HasKey("LastFreeCoinTime"); },
         [](PreferenceStore& s) {
             // The coins and the time of the grant belong together; coins stored without the time
             // would leave no record that the reward was taken.
             return s.GetInt("Coin") == 350 &&
                    s.GetString("LastFreeCoinTime") == "Tue Dec 17 16:08:05 +0800 2019";
         }},
    };
    for (const Case& c : cases) {
        for (int pages = 1; pages <= 3; ++pages) {
            SCOPED_TRACE(std::string(c.name) + ", killed after " + std::to_string(pages) + " pages");
            store().DeleteAll();
            store().SetInt("Coin", 250);
            store().SetInt("unlockLevel", 3);
            store().SetInt("BestScore", 70);
            // Saved before the fork, so the child finds the starting state in the file when it
            // reopens the store.
            ASSERT_TRUE(store().Save());
            // The action runs in a child process because the kill ends the whole process; the
            // parent survives to inspect the file.
            pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                test::QuotaVfs vfs;
                // The child drops the store it inherited and opens its own after the QuotaVfs
                // exists, so that the new connection is the one being counted.
                store().Close();
                // _exit skips destructors, so the child does not run the clean-up of a fixture the
                // parent still uses. Code 3 fails the parent's status check below.
                if (!store().Open(dir.path().string())) _exit(3);
                PlayerData* data = Create();
                data->LoadData();
                // Armed after the load, so the count covers the pages written by the action alone.
                vfs.KillAfterLogPages(pages);
                c.act(*data);
                _exit(0);  // the action wrote fewer pages
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
            // Reopening makes the parent read what the child left in the file instead of relying
            // on its own earlier connection.
            store().Close();
            ASSERT_TRUE(store().Open(dir.path().string()));
            // Both outcomes are accepted, because how many pages an action needs is not fixed
            // here. A mixture, such as 150 coins without a table, matches neither check.
            EXPECT_TRUE(c.before(store()) || c.after(store())) << store().ToJson();
        }
    }
}

TEST_F(PlayerDataTest, TheFreeCoinTimeIsWrittenInTheEnglishFormatAndReadBack) {
    PlayerData* data = Restart();
    data->UpdateLastFreeCoinTime();
    EXPECT_EQ(store().GetString("LastFreeCoinTime"), "Tue Dec 17 16:08:05 +0800 2019");
    // The clock moves on a day so that a load falling back to the current time would give a
    // different result from reading the stored text.
    engine::WallClock::Simulate(kDec17 + 86400, 480);
    data = Restart();
    EXPECT_EQ(data->GetLastFreeCoinTime().unixSeconds, kDec17);
    EXPECT_EQ(data->GetLastFreeCoinTime().hour, 16);
    EXPECT_TRUE(errors.empty());
}

// The text carries the offset in whole hours, but the local time is written in full. At 330
// minutes, 08:08:05 UTC becomes 13:38:05 +0500, which reads back as 08:38:05 UTC, 1800 seconds
// late. At -210 minutes the remainder has the other sign, and the time comes back 1800 seconds
// early.
TEST_F(PlayerDataTest, TheFreeCoinTimeKeepsWhatItsFormatHoldsTheHoursOfTheOffsetAndTheYears1To9999) {
    constexpr int64_t kYear0 = -62151148800;     // 0000-06-01 00:00:00 UTC
    constexpr int64_t kYear1 = -62135596800;     // 0001-01-01 00:00:00 UTC
    constexpr int64_t kYear9999 = 253402300799;  // 9999-12-31 23:59:59 UTC
    struct Case {
        int64_t at;
        int offset;
        const char* written;
        // For a clamped time this is the distance to the limit. Ten minutes into year 1 is stored
        // as the start of January 2 UTC, hence 86400 - 600.
        int64_t shift;  // read back minus written, in seconds
        size_t warnings;
    } cases[] = {
        {kDec17, 330, "Tue Dec 17 13:38:05 +0500 2019", 1800, 0},
        {kDec17, -210, "Tue Dec 17 04:38:05 -0300 2019", -1800, 0},
        {kDec17, 345, "Tue Dec 17 13:53:05 +0500 2019", 2700, 0},
        // A clock outside the years 1 to 9999 is stored as the nearest time that the next start
        // reads back in any time zone: a day inside them.
        {kYear0, 0, "Tue Jan 2 00:00:00 +0000 0001", kYear1 + 86400 - kYear0, 1},
        {kYear1 + 600, -60, "Mon Jan 1 23:00:00 -0100 0001", 86400 - 600, 1},
        {kYear9999 + 7200, 0, "Thu Dec 30 23:59:59 +0000 9999", -86400 - 7200, 1},
    };
    for (const Case& c : cases) {
        store().DeleteAll();
        warnings.clear();
        engine::WallClock::Simulate(c.at, c.offset);
        PlayerData* data = Restart();
        data->UpdateLastFreeCoinTime();
        EXPECT_EQ(store().GetString("LastFreeCoinTime"), c.written);
        EXPECT_EQ(warnings.size(), c.warnings) << c.written;
        const engine::LocalDateTime read = Restart()->GetLastFreeCoinTime();
        EXPECT_EQ(read.unixSeconds - c.at, c.shift) << c.written;
        // The offset read back is the full one of the clock, not the whole hours in the text.
        EXPECT_EQ(read.utcOffsetMinutes, c.offset);
        // No backup key means the next start could read the text, clamped times included.
        EXPECT_FALSE(store().HasKey("LastFreeCoinTime.corrupt")) << c.written;
        EXPECT_TRUE(errors.empty()) << c.written;
    }
}

TEST_F(PlayerDataTest, TheBulkSaveWritesLevelSkinAndTimeInOrderAndIsSkippedBeforeTheLoad) {
    // An unloaded component still holds its constructed values. Saving them at a pause would
    // replace level 57, so the save is skipped with one warning.
    store().SetInt("unlockLevel", 57);
    PlayerData* data = Create();
    world.SetApplicationPaused(true);  // a pause before start-up loaded anything
    world.SetApplicationPaused(false);
    EXPECT_EQ(store().GetInt("unlockLevel"), 57);
    EXPECT_FALSE(store().HasKey("Skin"));
    EXPECT_EQ(warnings.size(), 1u);

    data->LoadData();
    data->DebugSwithLevel(9);
    bool called = false;
    // The callback runs in the middle of the bulk save: the level is already stored and the skin
    // is not yet. Moving the call or reordering the writes breaks these checks.
    data->SaveDataMsg = [&] {
        called = true;
        EXPECT_EQ(store().GetInt("unlockLevel"), 9);
        EXPECT_FALSE(store().HasKey("Skin"));
    };
    world.SetApplicationPaused(true);
    // Without this flag, a callback that was never called would leave its checks unrun and the
    // test would still pass.
    EXPECT_TRUE(called);
    EXPECT_EQ(store().GetInt("unlockLevel"), 9);
    EXPECT_EQ(store().GetInt("_currentEnterLv"), 9);
    EXPECT_EQ(store().GetInt("Skin"), 1001);
    EXPECT_EQ(store().GetString("LastFreeCoinTime"), "Tue Dec 17 16:08:05 +0800 2019");
    // These values are not part of the bulk save; the operations that change them write them at
    // once.
    for (const char* key : {"Coin", "BestScore", "CollectStatusTable", "Vibrate"})
        EXPECT_FALSE(store().HasKey(key)) << key;
}

TEST_F(PlayerDataTest, UnreadableStoredTablesAndTimesAreKeptUnderBackupKeys) {
    // Each text breaks a different rule: not JSON, a repeated key, a fraction, an array at the
    // top, a key of 2 to the power 32 that does not fit an int, and a string where a list belongs.
    const std::vector<std::string> tables = {
        "not json", R"({"keys":[1001,1001],"values":[1,1]})", R"({"keys":[1.5],"values":[1]})",
        "[1001]",   R"({"keys":[4294967296],"values":[1]})",  R"({"keys":"1001","values":[1]})",
    };
    for (const std::string& text : tables) {
        store().DeleteAll();
        errors.clear();
        store().SetString("CollectStatusTable", text);
        store().SetInt("Skin", 1001);
        PlayerData* data = Restart();
        EXPECT_EQ(Entries(data->GetCollectStatus()), (std::vector<std::pair<int, int>>{{1001, 1}})) << text;
        EXPECT_EQ(store().GetString("CollectStatusTable.corrupt"), text);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_NE(errors[0].find("\"CollectStatusTable.corrupt\""), std::string::npos) << errors[0];
        // This writes a new table over the damaged text, so from here on the backup key holds the
        // one remaining copy.
        data->ChangeCollectStatus(1004, 1);
        EXPECT_EQ(store().GetString("CollectStatusTable.corrupt"), text);
    }

    const std::vector<std::string> times = {
        "",
        "yesterday",
        "Wed Dec 17 16:08:05 +0800 2019",  // the 17th was a Tuesday
        "Tue Dec 17 16:08:05 +08:00 2019",
        "Tue Dec 17 24:08:05 +0800 2019",
        "Tue Dec 17 16:08:05 +0800 2019 ",
        "2019-12-17T16:08:05+08:00",
    };
    for (const std::string& text : times) {
        store().DeleteAll();
        errors.clear();
        store().SetString("LastFreeCoinTime", text);
        // An hour later than the time in the damaged texts, so a value taken from the clock cannot
        // be mistaken for one parsed from the text.
        engine::WallClock::Simulate(kDec17 + 3600, 480);
        PlayerData* data = Restart();
        EXPECT_EQ(data->GetLastFreeCoinTime().unixSeconds, kDec17 + 3600) << text;  // now
        EXPECT_EQ(store().GetString("LastFreeCoinTime.corrupt"), text);
        EXPECT_EQ(errors.size(), 1u) << text;
        // The pause stores the fallback time over the damaged text, and the backup has to outlast
        // that write.
        world.SetApplicationPaused(true);
        world.SetApplicationPaused(false);
        EXPECT_EQ(store().GetString("LastFreeCoinTime"), "Tue Dec 17 17:08:05 +0800 2019");
        EXPECT_EQ(store().GetString("LastFreeCoinTime.corrupt"), text);
    }
}

// The first backup key has no number and the next ones end in 2 and 3. Comparing texts before
// taking a new key keeps repeated starts with the same damage from filling the store with copies.
TEST_F(PlayerDataTest, ALaterDamagedTextGoesToTheNextBackupKeyAndTheSameTextReusesItsKey) {
    store().SetString("CollectStatusTable", "first");
    Restart();
    store().SetString("CollectStatusTable", "first");
    Restart();
    EXPECT_FALSE(store().HasKey("CollectStatusTable.corrupt2"));
    store().SetString("CollectStatusTable", "second");
    Restart();
    store().SetString("CollectStatusTable", "third");
    Restart();
    EXPECT_EQ(store().GetString("CollectStatusTable.corrupt"), "first");
    EXPECT_EQ(store().GetString("CollectStatusTable.corrupt2"), "second");
    EXPECT_EQ(store().GetString("CollectStatusTable.corrupt3"), "third");
    // Four loads met damaged text, so an error is logged even when the backup key is reused.
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(PlayerDataTest, VibrationLanguageAndRating) {
    PlayerData* data = Restart();
    data->SetVibrateValue(VibrateState::VibrateOff);
    // The stored number for VibrateOff is 1, so a stored 1 means that vibration is off.
    EXPECT_EQ(store().GetInt("Vibrate"), 1);
    EXPECT_EQ(Restart()->GetVibrate(), VibrateState::VibrateOff);

    data = Restart();
    data->SetCurrentLanguage(EAppLanguage::Chinese);
    EXPECT_EQ(data->CurrentLanguage(), EAppLanguage::English);
    EXPECT_EQ(data->CurrentLanguage(), EAppLanguage::English);
    EXPECT_FALSE(store().HasKey("Language"));

    EXPECT_FALSE(data->IsPlayerEvaluated());
    data->RecordPlayerEvaluate();
    EXPECT_EQ(store().GetInt("key_GotoMarket"), 1);
    EXPECT_TRUE(data->IsPlayerEvaluated());
}

TEST_F(PlayerDataTest, LevelRecordsAreReadFromTheirOwnKeys) {
    PlayerData* data = Restart();
    // The member names and their order are the stored format of a level record; renaming a field
    // would stop existing records from being read.
    EXPECT_EQ(engine::JsonUtility::ToJson(PlayerData::LevelData{}),
              R"({"BestScore":0,"UnlockVoxelIndex":0,"EnterTimes":0})");
    EXPECT_FALSE(data->GetLevelData(12));
    EXPECT_FALSE(data->IsLevelFinished(12));
    store().SetString("level12", R"({"BestScore":40,"UnlockVoxelIndex":2,"EnterTimes":3})");
    EXPECT_EQ(data->GetLevelData(12), (PlayerData::LevelData{40, 2, 3}));
    EXPECT_TRUE(data->IsLevelFinished(12));
    store().SetString("level13", "{broken");
    EXPECT_FALSE(data->GetLevelData(13));
    // The single error comes from the broken text of level 13. The missing record of level 12 was
    // an ordinary empty result and logged nothing.
    EXPECT_EQ(errors.size(), 1u);

    EXPECT_FALSE(data->IsAllLevelFinished());
    // A plain number under the key of level 200 is enough, so the answer does not depend on a
    // readable record or on the levels before it.
    store().SetInt("level200", 1);
    EXPECT_TRUE(data->IsAllLevelFinished());

    // Null means not loaded yet. After LoadLevelData with nothing stored it is an empty table,
    // which SaveLevelData writes as "{}".
    EXPECT_FALSE(data->levelDatas);
    data->LoadLevelData();
    ASSERT_TRUE(data->levelDatas);
    EXPECT_TRUE(data->levelDatas->empty());
    data->SaveLevelData();
    EXPECT_EQ(store().GetString("LevelDatas"), "{}");
    data->LoadLevelData();
    EXPECT_TRUE(data->levelDatas && data->levelDatas->empty());
}

TEST_F(PlayerDataTest, AHighEndDeviceHasAProcessorAbove2000MHzAndMemoryAbove4095MB) {
    // The current profile is shared by the whole process, so it is put back at the end to keep
    // later tests unaffected.
    const engine::platform::DeviceProfile saved = engine::platform::DeviceProfile::Current();
    struct Case {
        // Both limits are exclusive and both must be passed: 2000 MHz fails despite 8192 MB, 4095
        // MB fails despite 3000 MHz, and 2001 MHz with 4096 MB is the smallest pair that passes.
        int mhz, mb;
        bool high;
    } cases[] = {{2000, 8192, false}, {3000, 4095, false}, {2001, 4096, true}, {0, 0, false}};
    PlayerData* data = Create();
    for (const Case& c : cases) {
        engine::platform::DeviceProfile device = saved;
        device.processorFrequencyMHz = c.mhz;
        device.systemMemoryMB = c.mb;
        engine::platform::DeviceProfile::SetCurrent(device);
        EXPECT_EQ(data->CheckAndroidHighDevice(), c.high) << c.mhz << " MHz, " << c.mb << " MB";
    }
    // Ties the limits to the named profiles: "phone" has to count as high-end and "phone-mid" must
    // not, so changing their figures can fail here.
    engine::platform::DeviceProfile::SetCurrent(*engine::platform::DeviceProfile::Find("phone", nullptr));
    EXPECT_TRUE(data->CheckAndroidHighDevice());
    engine::platform::DeviceProfile::SetCurrent(*engine::platform::DeviceProfile::Find("phone-mid", nullptr));
    EXPECT_FALSE(data->CheckAndroidHighDevice());
    engine::platform::DeviceProfile::SetCurrent(saved);
}

}  // namespace
}  // namespace peckish
