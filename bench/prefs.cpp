// A preference write next to the raw SQLite upsert loop it is built on, with the same settings:
// WAL, synchronous=NORMAL, the store's small log (its checkpoint interval and size limit), a
// prepared upsert, one transaction a write, a file in a temp folder. The raw loop with SQLite's
// default log shows what the small log costs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Times integer writes through PreferenceStore and through a bare SQLite statement, so that the
// gap between the two rows is what the store adds. Both loops use one counter as the value and as
// the pick of the key, and each run has its own temporary folder. From the fifth write on, every
// write updates a row that is already there.
const std::string kKeys[] = {"Coin", "BestScore", "Skin", "unlockLevel"};

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "peckish-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern then holds the real folder name.
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~TempFolder() {
        // The error code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void BM_PreferenceStoreSetInt(benchmark::State& state) {
    // Declared before the store, so the folder is removed only after the store is destroyed.
    TempFolder folder;
    engine::PreferenceStore store;
    if (!store.Open(folder.path().string())) {
        state.SkipWithError("store did not open");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        // The low two bits go round the four keys: value 5 writes to key 1, BestScore.
        store.SetInt(kKeys[value & 3], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceStoreSetInt);

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

void BM_RawSqliteUpsert(benchmark::State& state) {
    const bool smallLog = state.range(0) != 0;
    TempFolder folder;
    sqlite3* db = nullptr;
    if (sqlite3_open((folder.path() / "raw.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    if (smallLog) {
        const std::string limit =
            "PRAGMA journal_size_limit=" + std::to_string(engine::PreferenceStore::kLogSizeLimit);
        Exec(db, limit.c_str());
        sqlite3_wal_autocheckpoint(db, engine::PreferenceStore::kLogCheckpointPages);
    }
    Exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    int32_t value = 0;
    for (auto _ : state) {
        const std::string& key = kKeys[value & 3];
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, value);
        if (sqlite3_step(upsert) != SQLITE_DONE) std::abort();
        sqlite3_reset(upsert);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
// 1: the store's small log; 0: SQLite's default.
BENCHMARK(BM_RawSqliteUpsert)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
