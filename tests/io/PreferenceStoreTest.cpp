/*
 * Runs PreferenceStore on real SQLite files in temporary folders and mostly judges a write by
 * opening the file again. Crashes come from forked children that kill themselves, full or
 * read-only disks from QuotaVfs, and damage or locks from direct file writes and separate sqlite3
 * connections. ErrorLog gathers what the store reports, since several cases require exactly one
 * line for a whole stretch of trouble. Where a QuotaVfs is used it is declared before the store,
 * so it outlives it.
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
#include <map>
#include <vector>

#include "engine/io/Log.h"
#include "tests/support/QuotaVfs.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Collects error lines while a test runs, with the echo to standard error muted.
class ErrorLog {
public:
    ErrorLog() {
        engine::Log::SetEcho(false);
        // The handler holds this, so the object has to stay where it was built. The destructor
        // unregisters it before the errors vector goes away.
        m_id = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    }
    ~ErrorLog() {
        engine::Log::RemoveHandler(m_id);
        engine::Log::SetEcho(true);
    }
    std::vector<std::string> errors;

private:
    int m_id;
};

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator has no defined order. Sorting makes results comparable and puts a moved
    // database before its own "-wal" file, whose name is the same with a suffix, so
    // CorruptCopies(...)[0] is the database.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> CorruptCopies(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(folder)) {
        if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// A store file holding a few values, closed.
void WriteRealStore(const peckish::test::TempDir& dir) {
    // The 200 texts of 100 characters take at least 20000 bytes, so garbage written over 8192
    // bytes from offset 4096 lands inside the data. Later tests rely on these contents: 201 keys
    // in all, with Coin at 5. Leaving the function closes the store.
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    for (int i = 0; i < 200; ++i)
        store.SetString("key" + std::to_string(i), std::string(100, 'x'));
    store.SetInt("Coin", 5);
}

TEST(PreferenceStore, KindsDefaultsAndOverwriteWithAnotherKind) {
    peckish::test::TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_TRUE(fs::exists(dir.file("prefs.sqlite")));

    // Without a default, a missing int reads as 0. Asking does not create the key, as the HasKey
    // check after these reads shows.
    EXPECT_EQ(store.GetInt("Coin"), 0);
    EXPECT_EQ(store.GetInt("unlockLevel", 1), 1);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_MUSIC", 1.0f), 1.0f);
    EXPECT_EQ(store.GetString("Missing", "none"), "none");
    EXPECT_FALSE(store.HasKey("Coin"));

    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    store.SetInt("Coin", -2147483647 - 1);
    store.SetFloat("LOCAL_KEY_SOUND", 0.1f);
    // The length 6 counts a, the zero byte, b and the three UTF-8 bytes of one character. Without
    // it the string would end at the zero, and the test would not notice a store that cuts values
    // there.
    std::string withZero("a\0b\xe4\xb8\xad", 6);
    store.SetString("CollectStatusTable", withZero);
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
    // The text "12" is not converted to a number: the kind decides, not whether the content could
    // be read as one.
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
        // A stored zero must not look like a missing key, so it is read back below with the
        // default 1.
        store.SetFloat("LOCAL_KEY_MUSIC", 0);
        // SQLite turns a NaN bound as a real number into NULL, so this value needs care on the way
        // to the file. It is checked with isnan because a NaN is not equal to itself.
        store.SetFloat("NaN", std::nanf(""));
        store.SetString("LastFreeCoinTime", "Tue Dec 17 16:08:05 +0800 2019");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        // Deleting an absent key is no error, and the Save after it still succeeds.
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

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Coin"));
    store.SetInt("after", 1);
    // There is no Save between the last write and Close, so the reopen below shows that closing is
    // enough.
    store.Close();
    EXPECT_FALSE(store.HasKey("after"));  // a closed store forgets
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_FALSE(store.HasKey("Coin"));
    EXPECT_EQ(store.GetInt("after"), 1);
}

TEST(PreferenceStore, CreatesMissingDataFolder) {
    peckish::test::TempDir dir;
    // Neither folder exists yet, so Open has to create the whole chain.
    fs::path nested = dir.path() / "a" / "b";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(nested.string()));
    store.SetInt("x", 1);
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite"));
}

TEST(PreferenceStore, UnusableFolderKeepsValuesInMemory) {
    peckish::test::TempDir dir;
    // The stream is a temporary, closed at the end of the statement. An ordinary file in the
    // middle of the path makes creating the folder fail whatever rights the test runs with.
    std::ofstream(dir.file("file")) << "x";
    ErrorLog log;
    PreferenceStore store;
    EXPECT_FALSE(store.Open((dir.path() / "file" / "data").string()));
    EXPECT_EQ(log.errors.size(), 1u);
    store.SetInt("Coin", 3);
    EXPECT_EQ(store.GetInt("Coin"), 3);
    // Save reports failure because the value exists in memory alone, even though reading it back
    // works.
    EXPECT_FALSE(store.Save());
}

TEST(PreferenceStore, KilledRightAfterWriteLosesNothing) {
    peckish::test::TempDir dir;
    // The child must leave through _exit or the signal. Returning would run the rest of the test
    // program a second time and destroy the child's copy of dir, whose folder the parent still
    // needs.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PreferenceStore store;
        if (!store.Open(dir.path().string())) _exit(3);
        store.SetInt("Coin", 1);
        store.SetInt("Coin", 250);
        store.SetFloat("LOCAL_KEY_SOUND", 0.5f);
        store.SetString("CollectStatusTable", "{\"keys\":[1001],\"values\":[1]}");
        // SIGKILL cannot be caught, so no destructor or Close runs. What survives is what the
        // store had already handed to the system by the time each Set call returned.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit code 3 means the store did not open, 4 that the signal did not end the process. Either
    // would make the checks below meaningless.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 250);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_SOUND"), 0.5f);
    EXPECT_EQ(store.GetString("CollectStatusTable"), "{\"keys\":[1001],\"values\":[1]}");
}

TEST(PreferenceStore, ABatchReachesTheFileWholeOrNotAtAll) {
    // A purchase: the coins spent and the skin owned, killed inside the batch or right after it.
    for (bool killInside : {true, false}) {
        SCOPED_TRACE(killInside ? "killed inside" : "killed after");
        peckish::test::TempDir dir;
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            PreferenceStore store;
            if (!store.Open(dir.path().string())) _exit(3);
            store.SetInt("Coin", 300);
            store.SetString("Gone", "x");
            {
                // The batch writes when this object is destroyed. A kill inside the block comes
                // before that point, so the file still has Coin 300 and "Gone"; a kill after it
                // finds all four changes written.
                PreferenceStore::Batch purchase(store);
                store.SetInt("Coin", 200);
                {
                    PreferenceStore::Batch inner(store);  // only the outermost one writes
                    store.SetString("CollectStatusTable", "{\"keys\":[1001,1004],\"values\":[1,1]}");
                }
                // These changes follow the end of the inner batch. Had that end written to the
                // file, the run killed inside would show CollectStatusTable without Skin.
                store.SetInt("Skin", 1004);
                store.DeleteKey("Gone");
                if (killInside) kill(getpid(), SIGKILL);
            }
            kill(getpid(), SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path().string()));
        EXPECT_EQ(store.GetInt("Coin"), killInside ? 300 : 200);
        // Present only if the outer batch ended. This is the value set in the inner batch, so it
        // tells whether ending that one wrote too early.
        EXPECT_EQ(store.HasKey("CollectStatusTable"), !killInside);
        EXPECT_EQ(store.GetInt("Skin"), killInside ? 0 : 1004);
        EXPECT_EQ(store.HasKey("Gone"), killInside);
    }
}

// Files that are not what the store wrote: damaged ones are moved aside, another program's
// database is left as it is, and a row of the wrong kind is left out.
struct Damage {
    // Decides which of the fields below count: Garbage uses at, OtherDatabase and Rows use sql,
    // and Notes uses neither.
    enum How { Garbage, Notes, OtherDatabase, Rows };
    // Also decides where the single log line is expected: KeyLeftOut gives a warning, the other
    // two an error.
    enum Outcome { MovedAside, LeftAsItIs, KeyLeftOut };
    const char* name;
    How how;
    std::streamoff at;  // Garbage: where it starts
    const char* sql;    // OtherDatabase: makes the file anew; Rows: changes the store's rows
    Outcome outcome;
    const char* message;  // what the logged line says
};

// GoogleTest finds this overload through the argument's type and prints the case name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The connection is closed before returning, so no lock of its own is left when the store opens
// the file.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

class PreferenceStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(PreferenceStoreDamage, DamagedFilesAreMovedAsideForeignOnesLeftAloneAndBadRowsLeftOut) {
    const Damage& damage = GetParam();
    peckish::test::TempDir dir;
    // Each case starts from the same good store, and the branches below differ only in how they
    // spoil it.
    WriteRealStore(dir);
    const std::string path = dir.file("prefs.sqlite");
    if (damage.how == Damage::Garbage) {
        // Opening for reading as well as writing keeps the existing contents; writing alone would
        // truncate the file. The bytes follow a fixed formula, beginning 0x0d, 0xfc, so each run
        // does the same damage.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(damage.at);
        for (int i = 0; i < 8192; ++i)
            file.put(static_cast<char>((i * 7919 + 13) & 0xff));
    } else if (damage.how == Damage::Notes) {
        std::ofstream(path, std::ios::trunc) << "these are my notes, not a database\n";
    } else if (damage.how == Damage::OtherDatabase) {
        // The file has to go first, or the statement would add a table to the store's own database
        // and not make a foreign one.
        fs::remove(path);
        RunSql(path, damage.sql);
    } else {
        RunSql(path, damage.sql);
    }
    // A stale log beside a damaged file goes with it.
    if (damage.outcome == Damage::MovedAside) std::ofstream(path + "-wal") << "stale";
    // Taken after the damage and before Open, so it can later be compared with the untouched
    // foreign file or with the copy that was moved aside.
    const std::string before = ReadBytes(path);

    ErrorLog log;
    std::vector<std::string> warnings;
    // ErrorLog keeps errors only, so warnings need a handler of their own. It refers to a local
    // vector and is removed as soon as Open returns.
    const int warningLog =
        engine::Log::AddHandler([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.push_back(m);
        });
    PreferenceStore store;
    const bool opened = store.Open(dir.path().string());
    engine::Log::RemoveHandler(warningLog);
    const std::vector<std::string>& lines = damage.outcome == Damage::KeyLeftOut ? warnings : log.errors;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(damage.message), std::string::npos) << lines[0];

    if (damage.outcome == Damage::LeftAsItIs) {
        // Not a byte of it changed: no log, no table of ours, no move.
        EXPECT_FALSE(opened);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.IsReadOnly());
        EXPECT_NE(lines[0].find("left as it is"), std::string::npos) << lines[0];
        // A value set in this state stays in memory. Closing must not write it to the foreign file
        // either, which the byte comparison below checks.
        store.SetInt("Coin", 9);
        store.Close();
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_FALSE(fs::exists(path + "-wal"));
        EXPECT_TRUE(CorruptCopies(dir.path()).empty());
        return;
    }
    ASSERT_TRUE(opened);
    if (damage.outcome == Damage::KeyLeftOut) {
        // The row reads as missing, not as a made-up 0; every other value is there.
        EXPECT_FALSE(store.HasKey("Coin"));
        EXPECT_EQ(store.GetInt("Coin", -1), -1);
        // WriteRealStore left 201 keys, and only Coin was spoiled.
        EXPECT_EQ(store.size(), 200u);
        EXPECT_TRUE(CorruptCopies(dir.path()).empty());
        return;
    }
    EXPECT_FALSE(store.HasKey("Coin"));
    store.SetInt("Coin", 9);
    EXPECT_EQ(store.GetInt("Coin"), 9);

    std::vector<std::string> aside = CorruptCopies(dir.path());
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside[0].rfind("prefs.sqlite.corrupt-", 0), 0u);
    // The moved file is the damaged one byte for byte, so nothing was repaired or dropped on the
    // way.
    EXPECT_EQ(ReadBytes((dir.path() / aside[0]).string()), before);
    std::string movedLog;
    std::getline(std::ifstream(dir.path() / (aside[0] + "-wal")), movedLog);
    EXPECT_EQ(movedLog, "stale");
    // The message names both the original path and the new place, so a reader of the log can find
    // the old data.
    EXPECT_NE(lines[0].find(path), std::string::npos);
    EXPECT_NE(lines[0].find((dir.path() / aside[0]).string()), std::string::npos);

    // The new file works across a reopen.
    store.Close();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 9);
    // Opening the replacement sets no further file aside: the list is the same as before.
    EXPECT_EQ(CorruptCopies(dir.path()), aside);
}

// Garbage from 4096 on leaves the start of the file readable, so looking at the header alone would
// not find the damage. The two row cases break the match of kind and value from either side: text
// under the int kind, and kind 2, a string, over a number. The case names become part of the test
// names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamage,
    testing::Values(
        Damage{"GarbageOverHeader", Damage::Garbage, 0, nullptr, Damage::MovedAside, "is damaged"},
        Damage{"GarbageOverPages", Damage::Garbage, 4096, nullptr, Damage::MovedAside, "is damaged"},
        Damage{"NotADatabase", Damage::Notes, 0, nullptr, Damage::MovedAside, "is damaged"},
        Damage{"AnotherProgramsDatabase", Damage::OtherDatabase, 0, "CREATE TABLE notes(line TEXT)",
               Damage::LeftAsItIs, "another program's database (it holds the table \"notes\")"},
        Damage{"ATableOfOurNameWithOtherColumns", Damage::OtherDatabase, 0,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)", Damage::LeftAsItIs,
               "its table \"prefs\" has other columns"},
        Damage{"TextInAnIntRow", Damage::Rows, 0, "UPDATE prefs SET value = 'lots' WHERE key = 'Coin'",
               Damage::KeyLeftOut, "ignoring key \"Coin\": its int row holds text"},
        Damage{"ANumberInAStringRow", Damage::Rows, 0,
               "UPDATE prefs SET kind = 2, value = 5 WHERE key = 'Coin'", Damage::KeyLeftOut,
               "ignoring key \"Coin\": its string row holds an integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStore, DamageFoundDuringPlayKeepsEveryValue) {
    peckish::test::TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    for (int i = 0; i < 200; ++i)
        store.SetString("key" + std::to_string(i), std::string(100, 'x'));
    // Flushes the log into the main file before that file is overwritten, so the garbage hits
    // pages that hold the stored values.
    ASSERT_TRUE(store.Save());
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        for (int i = 0; i < 8192; ++i)
            file.put(static_cast<char>((i * 7919 + 13) & 0xff));
    }
    // Another connection changes only the first page, so the store reads the damaged pages anew.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    ErrorLog log;
    // This write is what makes the store meet the damage. It has to set the file aside, start a
    // new one and still keep the value it was given.
    store.SetInt("Coin", 9);
    std::vector<std::string> aside = CorruptCopies(dir.path());
    ASSERT_FALSE(aside.empty());
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find((dir.path() / aside[0]).string()), std::string::npos) << log.errors[0];
    EXPECT_TRUE(store.IsPersistent());

    store.Close();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 9);
    // An older value is back as well as Coin, so the new file was filled from the values in
    // memory, not just with the one being written.
    EXPECT_EQ(store.GetString("key150"), std::string(100, 'x'));
}

// Another program holds the store file locked.
class OtherConnection {
public:
    // In exclusive locking mode even readers are shut out, which makes Open fail. Without it the
    // store can still open and read, and only its writes are refused. The mode has to be set
    // before the transaction starts.
    OtherConnection(const std::string& path, bool exclusiveLockingMode) {
        sqlite3_open(path.c_str(), &m_db);
        if (exclusiveLockingMode) Exec("PRAGMA locking_mode=EXCLUSIVE");
        Exec("BEGIN EXCLUSIVE");
        // Makes the transaction hold a real change. It is rolled back on release, so the key
        // "other" must not turn up in the store.
        Exec("INSERT INTO prefs(key, kind, value) VALUES('other', 0, 1)");
    }
    ~OtherConnection() { Release(); }
    // Clearing m_db makes a second call do nothing, so a test may release the lock early and still
    // let the destructor run.
    void Release() {
        if (!m_db) return;
        Exec("ROLLBACK");
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3* m_db = nullptr;
};

TEST(PreferenceStore, LockedWhileOpeningIsLeftAloneAndWorksInMemory) {
    peckish::test::TempDir dir;
    WriteRealStore(dir);
    OtherConnection other(dir.file("prefs.sqlite"), true);

    ErrorLog log;
    PreferenceStore store;
    // Keeps the wait for the lock short, as nobody will release it during the call.
    store.SetBusyTimeout(20);
    EXPECT_FALSE(store.Open(dir.path().string()));
    EXPECT_FALSE(store.IsPersistent());
    // A locked file is not a damaged one and must not be moved aside.
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
    EXPECT_EQ(log.errors.size(), 1u);
    store.SetInt("Coin", 77);
    EXPECT_EQ(store.GetInt("Coin"), 77);

    // The file was not touched: its old values are all there once the lock is gone, and what the
    // session changed is named as lost.
    other.Release();
    // Closing is when the loss is reported, since until then the value was still in use. The lock
    // is already gone, yet Close does not try to write: Coin is 5 in the file afterwards, not 77.
    store.Close();
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("1 value changed in this session could not be saved (the store could not be "
                                 "opened): \"Coin\""),
              std::string::npos)
        << log.errors[1];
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
        OtherConnection other(dir.file("prefs.sqlite"), false);
        store.SetInt("Coin", 6);
        store.SetInt("BestScore", 300);
        // A delete has to wait like the writes do. Were it forgotten, key0 would be back after the
        // reopen below.
        store.DeleteKey("key0");
        EXPECT_EQ(store.GetInt("Coin"), 6);
        // While the lock is held the changes cannot reach the file, so Save says no although reads
        // already show them.
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(log.errors.size(), 1u) << "one error for the whole episode";
    }
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
    // The first write after the lock is gone brings the file up to date.
    store.SetInt("Skin", 1004);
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
    store.SetBusyTimeout(20);
    ASSERT_TRUE(store.Open(dir.path().string()));
    ErrorLog log;
    {
        OtherConnection other(dir.file("prefs.sqlite"), false);
        store.SetInt("Coin", 6);
    }
    // No further write follows the lock here, so Save itself has to bring the waiting value to the
    // file.
    EXPECT_TRUE(store.Save());
    // Opened while the first store is still open, so it reads Coin from the file and not from the
    // other store's memory.
    PreferenceStore second;
    ASSERT_TRUE(second.Open(dir.path().string()));
    EXPECT_EQ(second.GetInt("Coin"), 6);
}

// ---- A nearly full disk, a read-only store ----

// A session's worth of writes as the game makes them: coins counting up, a level passed now and
// then, the best score, a bought skin.
void Play(PreferenceStore& store, int writes) {
    // Counting starts at 1, so the final values follow from writes. For 3000, Coin is 3000,
    // unlockLevel is 3000 / 50 = 60, BestScore comes from 2996, the last multiple of 7, and
    // CollectStatusTable is 60 characters long.
    for (int i = 1; i <= writes; ++i) {
        store.SetInt("Coin", i);
        if (i % 50 == 0) store.SetInt("unlockLevel", i / 50);
        if (i % 7 == 0) store.SetInt("BestScore", i * 3);
        if (i % 500 == 0)
            store.SetString("CollectStatusTable", std::string(static_cast<size_t>(i / 50), 'k'));
    }
}

TEST(PreferenceStoreFullDisk, ASessionOnANearlyFullDiskSavesEverythingItPlayed) {
    struct Case {
        const char* name;
        int64_t freeBytes;  // left on the disk once the store is open and has written `before`
        int before;
        bool refused;  // the disk says no now and then: only a checkpoint makes room
    } cases[] = {
        {"a megabyte free", 1 << 20, 0, false},
        // Another program takes the rest of the disk: only what the log holds is left to write into.
        {"the disk filled up", 0, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peckish::test::TempDir dir;
        WriteRealStore(dir);
        peckish::test::QuotaVfs vfs;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path().string()));
        // Runs while the disk still has room. In the second case these 20 writes give the log some
        // length, which is all there is to write into once no byte is free.
        Play(store, c.before);
        vfs.SetFreeBytes(c.freeBytes);
        ErrorLog log;
        Play(store, 3000);
        // Makes sure each case tests what it claims: the full disk really did refuse writes, and
        // the megabyte was enough without a refusal.
        EXPECT_EQ(vfs.refusedWrites() > 0, c.refused);
        // The log stays small however long the session (left to itself it grows to 4 MB).
        EXPECT_LT(vfs.largest("-wal"), 320 * 1024);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(fs::file_size(dir.file("prefs.sqlite-wal")), 0u);  // a flush empties it
        store.Close();
        // Refusals that a checkpoint got over are no errors, so nothing may be logged in either
        // case.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();

        // The limit is lifted so that the reopen tests the stored values and not the full disk
        // again.
        vfs.SetUnlimited();
        ASSERT_TRUE(store.Open(dir.path().string()));
        EXPECT_EQ(store.GetInt("Coin"), 3000);
        EXPECT_EQ(store.GetInt("unlockLevel"), 60);
        EXPECT_EQ(store.GetInt("BestScore"), 2996 * 3);
        EXPECT_EQ(store.GetString("CollectStatusTable"), std::string(60, 'k'));
    }
}

TEST(PreferenceStoreFullDisk, WhatTheFullDiskNeverTookIsNamedWhenTheStoreCloses) {
    peckish::test::TempDir dir;
    WriteRealStore(dir);
    peckish::test::QuotaVfs vfs;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    // The flush empties the log, so unlike in the session test there is no old log space to write
    // into when the disk fills up.
    ASSERT_TRUE(store.Save());
    vfs.SetFreeBytes(0);
    ErrorLog log;
    // New pages are needed, and no checkpoint can give them: held in memory, one error.
    store.SetString("LevelDatas", std::string(20000, 'x'));
    // A small value, but it waits behind the large one that did not fit, so it is held in memory
    // as well.
    store.SetInt("Coin", 6);
    EXPECT_EQ(store.GetInt("Coin"), 6);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("database or disk is full"), std::string::npos) << log.errors[0];

    // Room comes back: the next write brings the file up to date and nothing is left to name.
    vfs.SetUnlimited();
    // One write of a new key carries the earlier LevelDatas and Coin to the file with it. After
    // this nothing is waiting.
    store.SetInt("Skin", 1004);
    vfs.SetFreeBytes(0);
    store.SetString("LevelDatas", std::string(40000, 'y'));
    store.SetInt("BestScore", 77);
    store.Close();
    // One error for each of the two full spells and one for the loss named at Close.
    ASSERT_EQ(log.errors.size(), 3u);
    // Coin and Skin are not named, because they reached the file while there was room. The names
    // come sorted, not in the order they were written.
    EXPECT_NE(log.errors[2].find("2 values changed in this session could not be saved (database or disk is "
                                 "full): \"BestScore\", \"LevelDatas\""),
              std::string::npos)
        << log.errors[2];

    vfs.SetUnlimited();
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 6);
    EXPECT_EQ(store.GetInt("Skin"), 1004);
    // The longer text was lost, but the file keeps the last value it had taken, not a cut one and
    // not none.
    EXPECT_EQ(store.GetString("LevelDatas"), std::string(20000, 'x'));
    EXPECT_FALSE(store.HasKey("BestScore"));
}

// A store that can be read but not written is loaded as it is, and nothing of the session is written.
struct ReadOnlyCase {
    const char* name;
    bool afterKill;  // the last game was killed: its log is still beside the file
    bool fullDisk;   // else a read-only folder
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class PreferenceStoreReadOnly : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(PreferenceStoreReadOnly, TheSavedValuesLoadWithAWarningAndNothingIsWritten) {
    const ReadOnlyCase& c = GetParam();
    peckish::test::TempDir dir;
    WriteRealStore(dir);
    if (c.afterKill) {
        // The child leaves its log behind because the kill skips the closing steps. Coin 250 must
        // then be found through that log.
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            PreferenceStore store;
            if (!store.Open(dir.path().string())) _exit(3);
            store.SetInt("Coin", 250);
            kill(getpid(), SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Without a filled log the case would test an ordinary closed store, so an empty one stops
        // it here.
        ASSERT_TRUE(fs::file_size(dir.file("prefs.sqlite-wal")) > 0);
    }
    const int coins = c.afterKill ? 250 : 5;
    std::map<std::string, std::string> before;
    // The "-shm" file is SQLite's shared index of the log and holds no stored values. It may be
    // rebuilt by a mere reader, so it is left out of the comparison.
    for (const std::string& name : FileNames(dir.path()))
        if (name != "prefs.sqlite-shm") before[name] = ReadBytes(dir.file(name));

    // Put in place only after the files were prepared, because preparing them needs a disk that
    // takes writes.
    peckish::test::QuotaVfs vfs;
    if (c.fullDisk) {
        vfs.SetFreeBytes(0);
    } else {
        vfs.SetReadOnly(true);
    }
    ErrorLog log;
    std::vector<std::string> warnings;
    const int warningLog =
        engine::Log::AddHandler([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.push_back(m);
        });
    PreferenceStore store;
    // False here means that the session will not be saved, not that nothing was loaded. IsReadOnly
    // tells this state from a store that works in memory without the file's values.
    EXPECT_FALSE(store.Open(dir.path().string()));
    engine::Log::RemoveHandler(warningLog);
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(
        warnings[0].find("the saved progress is loaded, but progress made in this session will not be saved"),
        std::string::npos)
        << warnings[0];
    EXPECT_EQ(store.GetInt("Coin"), coins);
    EXPECT_EQ(store.GetString("key199"), std::string(100, 'x'));

    // A new value is usable for the session. It is the single change that Close must name as lost.
    store.SetInt("Coin", coins + 1);
    EXPECT_EQ(store.GetInt("Coin"), coins + 1);
    EXPECT_FALSE(store.Save());
    store.Close();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(
        log.errors[0].find("1 value changed in this session could not be saved (the store is read-only): "
                           "\"Coin\""),
        std::string::npos)
        << log.errors[0];
    // Covers the database and, after a kill, its log: reading the log must not fold it into the
    // main file.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadBytes(dir.file(name)), bytes) << name;
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreReadOnly,
                         testing::Values(ReadOnlyCase{"ReadOnlyFolder", false, false},
                                         ReadOnlyCase{"ReadOnlyFolderAfterAKill", true, false},
                                         ReadOnlyCase{"FullDiskAtStart", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// For failures the JSON, where it is an object, puts a valid unlockLevel before the bad entry, so
// a store that wrote as it went along would leave that key behind.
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
    // An existing value to lose: a refused text must leave it at 1.
    store.SetInt("Coin", 1);
    std::string error;
    EXPECT_EQ(store.SeedFromJson(c.json, &error), c.ok) << error;
    if (c.ok) {
        EXPECT_TRUE(error.empty());
        return;
    }
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    EXPECT_EQ(store.GetInt("Coin"), 1);
    EXPECT_FALSE(store.HasKey("unlockLevel"));
}

// The limits are tried one step apart: 2147483647 is taken, 2147483648 and -2147483649 are
// refused. 1e39 is beyond the largest float, about 3.4e38. Text after a complete object is
// malformed, and a valid array or bare number is refused for not being an object.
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
        // Seeding has to replace the kind along with the value, so asking for the string
        // afterwards gives the default.
        store.SetString("Coin", "was a string");
        std::string error;
        // The way a number is written decides its kind: 500 becomes an int, while 0.0, 5e-1 and
        // 1E3 become floats even where the value is whole.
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
    // The stored 0.0 is a float, so reading it as an int gives the default and not 0.
    EXPECT_EQ(store.GetInt("LOCAL_KEY_MUSIC", -1), -1);
    EXPECT_EQ(store.GetFloat("LOCAL_KEY_SOUND"), 0.5f);
    EXPECT_EQ(store.GetFloat("Big"), 1000.0f);
    EXPECT_EQ(store.GetString("LastFreeCoinTime"), "Tue Dec 17 16:08:05 +0800 2019");
}

TEST(PreferenceStore, ToJsonSeedsAnEmptyStoreBackToTheSameValues) {
    // Never opened, so this store and its copy work in memory and no file takes part.
    PreferenceStore store;
    store.SetInt("Coin", -7);
    store.SetInt("Big", 2147483647);
    // 3.0f has to keep a sign of being a float in the text, or it would come back as an int and
    // read as the default -1.
    const float floats[] = {0.1f, 3.0f, 1e-38f, 3.4e38f, -0.0f};
    for (size_t i = 0; i < std::size(floats); ++i)
        store.SetFloat("f" + std::to_string(i), floats[i]);
    store.SetString("Text", "quote \" backslash \\ line\nbreak \xe9\x9f\xb3");
    store.SetString("Empty", "");
    const std::string json = store.ToJson();
    EXPECT_EQ(json.find('\n'), std::string::npos);  // one line
    PreferenceStore copy;
    std::string error;
    ASSERT_TRUE(copy.SeedFromJson(json, &error)) << error;
    // Comparing the texts is stricter than comparing values: -0.0f equals 0.0f, so a lost minus
    // sign would pass the float checks below.
    EXPECT_EQ(copy.ToJson(), json);
    EXPECT_EQ(copy.size(), store.size());
    EXPECT_EQ(copy.GetInt("Big"), 2147483647);
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(copy.GetFloat("f" + std::to_string(i), -1), floats[i]) << i;  // a whole float stays a float
    EXPECT_EQ(copy.GetString("Text"), store.GetString("Text"));
}

TEST(PreferenceStore, KeysAndValuesAreNeverReadAsSql) {
    peckish::test::TempDir dir;
    // Pasted into a statement, the quote would end the literal and the rest would run as SQL. As a
    // bound value it is just text, both as key and as value.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path().string()));
        store.SetString(nasty, nasty);
        store.SetInt("Coin", 3);
        // Read as part of a condition this would match all rows. Coin still being there after the
        // reopen shows that it was compared as a plain key.
        store.DeleteKey("' OR 1=1 --");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path().string()));
    EXPECT_EQ(store.GetString(nasty), nasty);
    EXPECT_EQ(store.GetInt("Coin"), 3);
}

TEST(PreferenceStore, DefaultIsOneInstance) {
    // Compares addresses, so two calls must give the same object and not merely equal ones.
    EXPECT_EQ(&PreferenceStore::Default(), &PreferenceStore::Default());
}

}  // namespace
