/*
 * Checks a key-value store that lives in prefs.sqlite inside a given folder and keeps working from
 * memory when that file cannot be used. Tests of the file work in their own temporary folder, and
 * many close the store and open it again, so that the values read come from disk and not from
 * memory. Damage is made by writing over the file directly, and locks by a second SQLite
 * connection. An error collector and a listing of moved-aside files then show how the store
 * reacted.
 */
#include "engine/io/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/io/Log.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Collects error lines while a test runs, with the echo to standard error muted.
class ErrorLog {
public:
    // The handler captures this, so the object must stay where it was built until the destructor
    // takes the handler off.
    ErrorLog() {
        engine::Log::SetEcho(false);
        m_id = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    }
    // The handler goes before the errors vector is destroyed, so no later log line can reach a
    // dead object. The echo ends up on, whatever it was before.
    ~ErrorLog() {
        engine::Log::RemoveHandler(m_id);
        engine::Log::SetEcho(true);
    }
    std::vector<std::string> errors;

private:
    int m_id;
};

// Directory iteration has no fixed order, so the names are sorted to make lists comparable between
// calls.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The sorted order carries over, and a name sorts before the same name with a suffix. The moved
// database therefore comes before its own "-wal" companion, and tests can take element 0 as the
// database.
std::vector<std::string> CorruptCopies(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder)) {
        if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// A store file holding a few values, closed.
void WriteRealStore(const peckish::test::TempDir& dir) {
    // The function returns void because ASSERT_TRUE leaves it with a plain return.
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    // 200 values of 100 bytes make the file larger than 20,000 bytes, so garbage written at 4096
    // to 12287 falls on data and not past the end.
    for (int i = 0; i < 200; ++i)
        store.SetString("key" + std::to_string(i), std::string(100, 'x'));
    store.SetInt("Coin", 5);
}

TEST(PreferenceStore, KindsDefaultsAndOverwriteWithAnotherKind) {
    peckish::test::TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_TRUE(fs::exists(dir.file("prefs.sqlite")));

    // On a store without values each getter gives the caller's default, or zero when none is
    // passed, and reading does not create the key.
    EXPECT_EQ(store.GetInt("Coin"), 0);
    EXPECT_EQ(store.GetInt("unlockLevel", 1), 1);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_MUSIC", 1.0f), 1.0f);
    EXPECT_EQ(store.GetString("Missing", "none"), "none");
    EXPECT_FALSE(store.HasKey("Coin"));

    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so a
    // plain negative literal would have a wider type.
    store.SetInt("Coin", -2147483647 - 1);
    store.SetFloat("LOCAL_KEY_SOUND", 0.1f);
    // The length is passed because construction from a bare pointer would stop at the zero byte.
    // The 6 bytes are a, the zero, b and one three-byte UTF-8 character.
    std::string withZero("a\0b\xe4\xb8\xad", 6);
    store.SetString("CollectStatusTable", withZero);
    // The default 7 differs from the stored value, so a failed lookup cannot pass for a hit.
    EXPECT_EQ(store.GetInt("Coin", 7), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_SOUND"), 0.1f);
    EXPECT_EQ(store.GetString("CollectStatusTable"), withZero);

    // Reading with another kind gives the default, whatever the stored value.
    EXPECT_EQ(store.GetFloat("Coin", 3.5f), 3.5f);
    EXPECT_EQ(store.GetString("Coin", "d"), "d");
    EXPECT_EQ(store.GetInt("LOCAL_KEY_SOUND", 9), 9);
    EXPECT_EQ(store.GetInt("CollectStatusTable", 9), 9);

    // Writing another kind replaces the value and its kind.
    store.SetFloat("Coin", 2.0f);
    EXPECT_EQ(store.GetInt("Coin", -1), -1);
    EXPECT_EQ(store.GetFloat("Coin"), 2.0f);
    store.SetString("Coin", "12");
    // The text "12" is not parsed as a number: a float read still gives the default.
    EXPECT_EQ(store.GetFloat("Coin", -1), -1);
    EXPECT_EQ(store.GetString("Coin"), "12");
}

TEST(PreferenceStore, DeleteAndReopenKeepWhatWasWritten) {
    peckish::test::TempDir dir;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path().string()));
        store.SetInt("Coin", 40);
        store.SetInt("Coin", 41);
        // Zero is also what a missing key gives, so the checks after the reopen use HasKey and a
        // default of 1 to tell a stored zero from no value.
        store.SetFloat("LOCAL_KEY_MUSIC", 0);
        // SQLite turns a NaN bound as a double into NULL, so NaN needs its own check that it comes
        // back from the file as NaN.
        store.SetFloat("NaN", std::nanf(""));
        store.SetString("LastFreeCoinTime", "Tue Dec 17 16:08:05 +0800 2019");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        // Deleting a key that does not exist is harmless, and the Save below still reports
        // success.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 41);
    EXPECT_TRUE(store.HasKey("LOCAL_KEY_MUSIC"));
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_MUSIC", 1), 0.0f);
    EXPECT_TRUE(std::isnan(store.GetFloat("NaN")));
    EXPECT_EQ(store.GetString("LastFreeCoinTime"), "Tue Dec 17 16:08:05 +0800 2019");
    EXPECT_FALSE(store.HasKey("gone"));

    // The deletion has to reach the file as well as memory. After the reopen Coin must still be
    // missing, while the value written after DeleteAll is there.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Coin"));
    store.SetInt("after", 1);
    store.Close();
    EXPECT_FALSE(store.HasKey("after"));  // a closed store forgets
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_FALSE(store.HasKey("Coin"));
    EXPECT_EQ(store.GetInt("after"), 1);
}

TEST(PreferenceStore, CreatesMissingDataFolder) {
    peckish::test::TempDir dir;
    // Neither a nor b exists yet, so Open has to create more than one level.
    fs::path nested = dir.path() / "a" / "b";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(nested.string()));
    store.SetInt("x", 1);
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite"));
}

TEST(PreferenceStore, UnusableFolderKeepsValuesInMemory) {
    peckish::test::TempDir dir;
    // A plain file stands where a folder is needed, so "file/data" cannot be created whatever
    // rights the user running the test has.
    std::ofstream(dir.file("file")) << "x";
    ErrorLog log;
    PreferenceStore store;
    EXPECT_FALSE(store.Open((dir.path() / "file" / "data").string()));
    EXPECT_EQ(log.errors.size(), 1u);
    store.SetInt("Coin", 3);
    EXPECT_EQ(store.GetInt("Coin"), 3);
    // Save reports that nothing reached the disk, although the value can still be read from
    // memory.
    EXPECT_FALSE(store.Save());
}

TEST(PreferenceStore, KilledRightAfterWriteLosesNothing) {
    peckish::test::TempDir dir;
    // The writes happen in a child process, so that it can be killed while the test itself lives
    // on to look at the file.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    // A failed assertion in the child would not reach the parent's results, so the child reports
    // by exit code: 3 when Open fails, 4 when it outlives the kill. The message on the WIFSIGNALED
    // check prints that code.
    if (child == 0) {
        PreferenceStore store;
        if (!store.Open(dir.path().string())) _exit(3);
        store.SetInt("Coin", 1);
        store.SetInt("Coin", 250);
        store.SetFloat("LOCAL_KEY_SOUND", 0.5f);
        store.SetString("CollectStatusTable", "{\"keys\":[1001],\"values\":[1]}");
        // SIGKILL cannot be caught, so no destructor, Close or Save runs. What the parent finds
        // was put in the file by the Set calls themselves.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    // Waiting first makes sure the child is gone, and its file locks with it, before the parent
    // opens the same file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 250);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_SOUND"), 0.5f);
    EXPECT_EQ(store.GetString("CollectStatusTable"), "{\"keys\":[1001],\"values\":[1]}");
}

// One way to spoil prefs.sqlite before it is opened. The name becomes part of the test name, so it
// must be unique and made of letters, digits or underscores. The offset is used only when keepFile
// is true.
struct Damage {
    const char* name;
    bool keepFile;      // write over a real store file (else replace it with plain text)
    std::streamoff at;  // where the garbage starts
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class PreferenceStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(PreferenceStoreDamage, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    const Damage& damage = GetParam();
    peckish::test::TempDir dir;
    WriteRealStore(dir);
    const std::string path = dir.file("prefs.sqlite");
    if (damage.keepFile) {
        // Opening for both input and output keeps the existing content, where output alone would
        // empty the file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(damage.at);
        // The pattern is fixed, so each run does the same damage: the first bytes are 13 and then
        // 7932 & 0xff = 252. As 7919 is odd, every 256 bytes hold each byte value once.
        for (int i = 0; i < 8192; ++i)
            file.put(static_cast<char>((i * 7919 + 13) & 0xff));
    } else {
        std::ofstream(path, std::ios::trunc) << "these are my notes, not a database\n";
    }
    // A stale log beside the damaged file goes with it.
    std::ofstream(path + "-wal") << "stale";

    ErrorLog log;
    PreferenceStore store;
    // Open still succeeds, since the damaged file is put aside and a new one takes its place.
    // WriteRealStore had stored Coin, so its absence shows that the store started empty.
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_FALSE(store.HasKey("Coin"));
    store.SetInt("Coin", 9);
    EXPECT_EQ(store.GetInt("Coin"), 9);

    std::vector<std::string> aside = CorruptCopies(dir.path());
    ASSERT_FALSE(aside.empty());
    // A reverse search limited to position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(aside[0].rfind("prefs.sqlite.corrupt-", 0), 0u);
    std::string movedLog;
    // The log must carry the moved database's full new name plus "-wal", because SQLite finds a
    // log by the name of its database.
    std::getline(std::ifstream(dir.path() / (aside[0] + "-wal")), movedLog);
    EXPECT_EQ(movedLog, "stale");
    // One error covers the whole recovery and names both the original path and the new one, so a
    // user can find the old data.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(path), std::string::npos);
    EXPECT_NE(log.errors[0].find((dir.path() / aside[0]).string()), std::string::npos);

    // The new file works across a reopen.
    store.Close();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 9);
    // An unchanged list means the second Open accepted the new file and moved nothing more.
    EXPECT_EQ(CorruptCopies(dir.path()), aside);
}

// GarbageOverPages leaves the first 4096 bytes alone, so the file still begins like a valid
// database and the damage has to be found further in. The other two cases fail at the very start
// of the file.
INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreDamage,
                         testing::Values(Damage{"GarbageOverHeader", true, 0},
                                         Damage{"GarbageOverPages", true, 4096},
                                         Damage{"NotADatabase", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStore, DamageFoundDuringPlayKeepsEveryValue) {
    peckish::test::TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    // Enough data to fill pages past the first one, where the garbage goes. These values must
    // outlive the damage in memory.
    for (int i = 0; i < 200; ++i)
        store.SetString("key" + std::to_string(i), std::string(100, 'x'));
    ASSERT_TRUE(store.Save());
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        for (int i = 0; i < 8192; ++i)
            file.put(static_cast<char>((i * 7919 + 13) & 0xff));
    }
    // Another connection changes only the first page, so the store reads the damaged pages anew.
    sqlite3* other = nullptr;
    // SQLite may answer from pages it has cached until it sees that another connection changed the
    // file. Without this change the write below could miss the damage.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the store writes, so that the store meets damage and not a lock.
    sqlite3_close(other);

    ErrorLog log;
    // This write is the first call to run into the damaged pages. It has to move the file aside,
    // start a new one and lose nothing.
    store.SetInt("Coin", 9);
    std::vector<std::string> aside = CorruptCopies(dir.path());
    ASSERT_FALSE(aside.empty());
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find((dir.path() / aside[0]).string()), std::string::npos) << log.errors[0];
    // The store must be back on a file, not merely working from memory.
    EXPECT_TRUE(store.IsPersistent());

    store.Close();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 9);
    // This key was set before the damage, so it is in the new file only if the store wrote out all
    // it held in memory and not just the latest change.
    EXPECT_EQ(store.GetString("key150"), std::string(100, 'x'));
}

// Another program holds the store file locked.
class OtherConnection {
public:
    OtherConnection(const std::string& path, bool exclusiveLockingMode) {
        sqlite3_open(path.c_str(), &m_db);
        if (exclusiveLockingMode) Exec("PRAGMA locking_mode=EXCLUSIVE");
        Exec("BEGIN EXCLUSIVE");
        Exec("INSERT INTO prefs(key, kind, value) VALUES('other', 0, 1)");
    }
    ~OtherConnection() { Release(); }
    // Clearing the pointer makes a second call do nothing, so a test can release early and the
    // destructor can still call this.
    void Release() {
        if (!m_db) return;
        // The rollback throws away the inserted row, so the key "other" must not turn up in the
        // store later.
        Exec("ROLLBACK");
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    // ASSERT macros cannot be used directly in a constructor or destructor, so the statements run
    // through this void function.
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3* m_db = nullptr;
};

TEST(PreferenceStore, LockedWhileOpeningIsLeftAloneAndWorksInMemory) {
    peckish::test::TempDir dir;
    WriteRealStore(dir);
    // The lock is in place before the store first looks at the file, and it keeps out readers too,
    // so Open cannot load the old values.
    OtherConnection other(dir.file("prefs.sqlite"), true);

    ErrorLog log;
    PreferenceStore store;
    // Set before Open so that it applies to the opening itself. A small value keeps the test from
    // waiting long for a lock that will not go away.
    store.SetBusyTimeout(20);
    EXPECT_FALSE(store.Open(dir.path().string()));
    EXPECT_FALSE(store.IsPersistent());
    // A locked file must not be taken for a damaged one, or another program's data would be moved
    // away.
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
    EXPECT_EQ(log.errors.size(), 1u);
    store.SetInt("Coin", 77);
    EXPECT_EQ(store.GetInt("Coin"), 77);

    // The file was not touched: its old values are all there once the lock is gone.
    other.Release();
    // Close drops the 77 that was held only in memory. The reopened store gives the 5 from
    // WriteRealStore, so the value set during the lock never reached the file.
    store.Close();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 5);
    EXPECT_TRUE(store.HasKey("key199"));
}

TEST(PreferenceStore, LockedDuringWritesKeepsValuesAndWritesThemLater) {
    peckish::test::TempDir dir;
    WriteRealStore(dir);
    ErrorLog log;
    PreferenceStore store;
    store.SetBusyTimeout(20);
    ASSERT_TRUE(store.Open(dir.path().string()));
    {
        // The store is already open here, and the lock lasts until the end of this block.
        OtherConnection other(dir.file("prefs.sqlite"), false);
        store.SetInt("Coin", 6);
        store.SetInt("BestScore", 300);
        // A deletion has to be remembered like a write. If only new values were kept for later,
        // key0 would come back after the reopen.
        store.DeleteKey("key0");
        EXPECT_EQ(store.GetInt("Coin"), 6);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(log.errors.size(), 1u) << "one error for the whole episode";
    }
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
    // The first write after the lock is gone brings the file up to date.
    store.SetInt("Skin", 1004);
    // Closing and opening again makes the checks read the file, which must now hold the changes
    // made during the lock as well as the one made after it.
    store.Close();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 6);
    EXPECT_EQ(store.GetInt("BestScore"), 300);
    EXPECT_EQ(store.GetInt("Skin"), 1004);
    EXPECT_FALSE(store.HasKey("key0"));
    EXPECT_FALSE(store.HasKey("other"));
}

TEST(PreferenceStore, SaveAfterLockWritesPendingValues) {
    peckish::test::TempDir dir;
    PreferenceStore store;
    // Also set before Open, so the blocked write below gives up quickly.
    store.SetBusyTimeout(20);
    ASSERT_TRUE(store.Open(dir.path().string()));
    ErrorLog log;
    {
        OtherConnection other(dir.file("prefs.sqlite"), false);
        store.SetInt("Coin", 6);
    }
    // No further Set call follows the lock, so Save alone must write what is pending.
    EXPECT_TRUE(store.Save());
    // A second store reads the same file while the first is still open, so the value it finds
    // cannot come from the first one's memory.
    PreferenceStore second;
    ASSERT_TRUE(second.Open(dir.path().string()));
    EXPECT_EQ(second.GetInt("Coin"), 6);
}

// One JSON text and the expected outcome of seeding from it. The name is the test's suffix and
// follows the same rules as in Damage.
struct SeedCase {
    const char* name;
    const char* json;
    bool ok;
    const char* errorMentions;  // for failures: the key (or problem) the message names
};

void PrintTo(const SeedCase& c, std::ostream* os) {
    *os << c.json;
}

class PreferenceStoreSeed : public testing::TestWithParam<SeedCase> {};

TEST_P(PreferenceStoreSeed, WritesAllOrNothing) {
    const SeedCase& c = GetParam();
    peckish::test::TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    // A value from before the seeding: a failed seed must leave it at 1.
    store.SetInt("Coin", 1);
    std::string error;
    EXPECT_EQ(store.SeedFromJson(c.json, &error), c.ok) << error;
    // A good seed leaves the error text empty. The checks after this block concern only failures.
    if (c.ok) {
        EXPECT_TRUE(error.empty());
        return;
    }
    // The message has to name the offending key or the kind of problem, so that someone editing
    // the JSON can find the mistake.
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    EXPECT_EQ(store.GetInt("Coin"), 1);
    EXPECT_FALSE(store.HasKey("unlockLevel"));
}

// The number cases sit right at the limits: 2147483647 fits an int and 2147483648 is one too many,
// while 1e39 is above the largest float, about 3.4e38. Such values are refused and not clamped or
// rounded. The failing objects also hold a valid unlockLevel, which must not be kept.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PreferenceStoreSeed,
    testing::Values(SeedCase{"Empty", R"({})", true, ""},
                    SeedCase{"IntLimits", R"({"unlockLevel": 3, "Coin": 2147483647})", true, ""},
                    SeedCase{"IntTooLarge", R"({"unlockLevel": 3, "Coin": 2147483648})", false, "\"Coin\""},
                    SeedCase{"IntTooSmall", R"({"unlockLevel": 3, "Coin": -2147483649})", false, "\"Coin\""},
                    SeedCase{"IntBeyondAnyType", R"({"unlockLevel": 3, "Coin": 99999999999999999999999})",
                             false, "\"Coin\""},
                    SeedCase{"FloatTooLarge", R"({"unlockLevel": 3, "Coin": 1e39})", false, "\"Coin\""},
                    SeedCase{"NestedObject", R"({"unlockLevel": 3, "Skin": {"id": 1}})", false, "\"Skin\""},
                    SeedCase{"Array", R"({"unlockLevel": 3, "Skin": [1001]})", false, "\"Skin\""},
                    SeedCase{"Bool", R"({"unlockLevel": 3, "Vibrate": true})", false, "\"Vibrate\""},
                    SeedCase{"Null", R"({"unlockLevel": 3, "Vibrate": null})", false, "\"Vibrate\""},
                    SeedCase{"Truncated", R"({"unlockLevel": 3, "Coin": )", false, "malformed"},
                    SeedCase{"TrailingText", R"({"unlockLevel": 3} trailing)", false, "malformed"},
                    SeedCase{"TopLevelArray", R"([1, 2])", false, "object"},
                    SeedCase{"TopLevelNumber", R"(7)", false, "object"},
                    SeedCase{"NoText", "", false, "malformed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStore, SeedFromJsonStoresEachKindAndPersists) {
    peckish::test::TempDir dir;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path().string()));
        // Seeding has to replace the kind as well as the value, so the later string read of Coin
        // gives its default.
        store.SetString("Coin", "was a string");
        std::string error;
        // The spelling of a number decides its kind: 500 becomes an int, while 0.0, 5e-1 and 1E3
        // become floats even where the value is whole.
        ASSERT_TRUE(store.SeedFromJson(
            R"({"Coin": 500, "unlockLevel": 12, "LOCAL_KEY_MUSIC": 0.0, "LOCAL_KEY_SOUND": 5e-1,
                "Big": 1E3, "LastFreeCoinTime": "Tue Dec 17 16:08:05 +0800 2019", "Min": -2147483648})",
            &error))
            << error;
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 500);
    EXPECT_EQ(store.GetString("Coin", "gone"), "gone");
    EXPECT_EQ(store.GetInt("unlockLevel"), 12);
    EXPECT_EQ(store.GetInt("Min"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_MUSIC", 1), 0.0f);
    EXPECT_EQ(store.GetInt("LOCAL_KEY_MUSIC", -1), -1);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_SOUND"), 0.5f);
    EXPECT_EQ(store.GetFloat("Big"), 1000.0f);
    EXPECT_EQ(store.GetString("LastFreeCoinTime"), "Tue Dec 17 16:08:05 +0800 2019");
}

TEST(PreferenceStore, ToJsonSeedsAnEmptyStoreBackToTheSameValues) {
    // This store is never opened, so export and import work on values in memory alone.
    PreferenceStore store;
    store.SetInt("Coin", -7);
    store.SetInt("Big", 2147483647);
    // Values that are easily lost in text: 0.1 has no exact binary form, 3.0 could come back as an
    // int, 1e-38 is below the smallest normal float and 3.4e38 is close to the largest.
    const float floats[] = {0.1f, 3.0f, 1e-38f, 3.4e38f, -0.0f};
    for (size_t i = 0; i < std::size(floats); ++i)
        store.SetFloat("f" + std::to_string(i), floats[i]);
    // A quote, a backslash and a line break need escaping in JSON. The last three bytes are one
    // UTF-8 character.
    store.SetString("Text", "quote \" backslash \\ line\nbreak \xe9\x9f\xb3");
    store.SetString("Empty", "");
    const std::string json = store.ToJson();
    EXPECT_EQ(json.find('\n'), std::string::npos);  // one line
    PreferenceStore copy;
    std::string error;
    ASSERT_TRUE(copy.SeedFromJson(json, &error)) << error;
    // Comparing the exported texts covers every key and kind at once; the checks below look at
    // single values.
    EXPECT_EQ(copy.ToJson(), json);
    EXPECT_EQ(copy.size(), store.size());
    EXPECT_EQ(copy.GetInt("Big"), 2147483647);
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(copy.GetFloat("f" + std::to_string(i), -1), floats[i]) << i;  // a whole float stays a float
    EXPECT_EQ(copy.GetString("Text"), store.GetString("Text"));
}

TEST(PreferenceStore, KeysAndValuesAreNeverReadAsSql) {
    peckish::test::TempDir dir;
    // Pasted into a statement, this text would end the quoted value and drop the table.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path().string()));
        store.SetString(nasty, nasty);
        store.SetInt("Coin", 3);
        // Pasted into a DELETE, this condition would match every row, and Coin would be gone after
        // the reopen.
        store.DeleteKey("' OR 1=1 --");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetString(nasty), nasty);
    EXPECT_EQ(store.GetInt("Coin"), 3);
}

TEST(PreferenceStore, DefaultIsOneInstance) {
    // The addresses are compared, so both calls must return the same object and not just equal
    // ones.
    EXPECT_EQ(&PreferenceStore::Default(), &PreferenceStore::Default());
}

}  // namespace
