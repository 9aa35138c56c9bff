#include "engine/io/PreferenceStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "engine/io/DataFolderStorage.h"
#include "engine/io/Log.h"

// Index: file layout and result codes, opening and closing, reading and writing, batches, failures
// and recovery, seeding from JSON.

namespace engine {

namespace fs = std::filesystem;

namespace {

// One row a key. `kind` says which of the three value kinds the row holds, so that an int and a
// float with the same number stay apart; a float NaN is stored as NULL (SQLite has no NaN).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
// The conflict branch replaces kind together with value, so a key that held an int can become a
// string without leaving a stale kind behind.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// A database that is not a preference store (other tables, other columns): left as it is.
constexpr int kForeignFile = SQLITE_MISMATCH;

// These numbers are stored in the file's kind column, so changing one would make existing rows
// load as another kind.
enum Kind { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

// Extended result codes keep their primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
// is 11, SQLITE_CORRUPT. Without the mask such variants would pass for ordinary failures and the
// file would not be replaced.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Masked in the same way: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
bool IsLock(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsFull(int rc) {
    return (rc & 0xff) == SQLITE_FULL || rc == SQLITE_IOERR_SHMSIZE;
}

// The same word in any letter case ("wal", "WAL").
bool SameWord(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Runs a statement to its end; `firstText` gets the first column of the first row.
int Exec(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstText) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstText = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The integrity check reads every page, so damage shows at open rather than in the middle of play.
int QuickCheck(sqlite3* db) {
    std::string result;
    int rc = Exec(db, "PRAGMA quick_check", &result);
    if (rc == SQLITE_OK && result != "ok") rc = SQLITE_CORRUPT;
    return rc;
}

// Whether the file holds the store's table (`*hasTable`), nothing yet (a new file) or something
// else, which is kForeignFile with `why` saying what. Nothing in the file is changed.
int CheckSchema(sqlite3* db, bool* hasTable, std::string* why) {
    *hasTable = false;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::string other;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string t = type ? type : "", n = name ? name : "";
        if (t == "table" && n == "prefs") {
            *hasTable = true;
        } else if (other.empty() && n.rfind("sqlite_", 0) != 0) {
            other = t + " \"" + n + "\"";
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc;
    if (!other.empty()) {
        *why = "it is another program's database (it holds the " + other + ")";
        return kForeignFile;
    }
    if (!*hasTable) return SQLITE_OK;
    std::vector<std::string> columns;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        columns.push_back(name ? name : "");
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc;
    if (columns != std::vector<std::string>{"key", "kind", "value"}) {
        *why = "it is another program's database (its table \"prefs\" has other columns)";
        return kForeignFile;
    }
    return SQLITE_OK;
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "bytes";
        default:
            return "nothing";
    }
}

int LoadRows(sqlite3* db, std::unordered_map<std::string, PreferenceStore::Value>& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(statement, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        int kind = sqlite3_column_int(statement, 1);
        int type = sqlite3_column_type(statement, 2);
        // A row whose value is not of its kind (written by hand or by another program) is left out:
        // the key reads as its default rather than as a made-up 0.
        auto wrongType = [&](const char* kindName) {
            Log::Warning(fmt::format("preference store: ignoring key \"{}\": its {} row holds {}", key,
                                     kindName, TypeName(type)));
        };
        if (kind == kKindInt) {
            if (type != SQLITE_INTEGER) {
                wrongType("int");
                continue;
            }
            sqlite3_int64 v = sqlite3_column_int64(statement, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
                Log::Warning(
                    fmt::format("preference store: ignoring key \"{}\": {} is not a 32-bit int", key, v));
                continue;
            }
            out[key] = static_cast<int32_t>(v);
        } else if (kind == kKindFloat) {
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER && type != SQLITE_NULL) {
                wrongType("float");
                continue;
            }
            out[key] = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                           : static_cast<float>(sqlite3_column_double(statement, 2));
        } else if (kind == kKindString) {
            if (type != SQLITE_TEXT && type != SQLITE_BLOB && type != SQLITE_NULL) {
                wrongType("string");
                continue;
            }
            const void* text = sqlite3_column_blob(statement, 2);
            int bytes = sqlite3_column_bytes(statement, 2);
            out[key] = text ? std::string(static_cast<const char*>(text), static_cast<size_t>(bytes))
                            : std::string();
        } else {
            Log::Warning(fmt::format("preference store: ignoring key \"{}\" of unknown kind {}", key, kind));
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads a store without changing anything in the file: an empty file reads as an empty store.
int ReadStore(sqlite3* db, std::unordered_map<std::string, PreferenceStore::Value>& out, std::string* why) {
    bool hasTable = false;
    int rc = CheckSchema(db, &hasTable, why);
    if (rc == SQLITE_OK) rc = QuickCheck(db);
    if (rc == SQLITE_OK && hasTable) rc = LoadRows(db, out);
    return rc;
}

// The file's path as an SQLite URI, with the parameters given ("immutable=1").
std::string FileUri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += fmt::format("%{:02X}", c);
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + parameters;
}

// UTC in the form YYYYMMDDTHHMMSSZ, 16 characters, without colons or spaces, so it can go into a
// file name and names sort by time.
std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening and closing

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() {
    Close();
}

// Constructed on the first call and destroyed at program exit, where the destructor closes the
// file.
PreferenceStore& PreferenceStore::Default() {
    static PreferenceStore store;
    return store;
}

bool PreferenceStore::Open(const std::string& dataFolder) {
    Close();
    m_opened = true;
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    // An absolute path never reads as an SQLite URI ("file:...").
    fs::path folder = fs::absolute(dataFolder, ec);
    if (ec) folder = dataFolder;
    m_path = (folder / "prefs.sqlite").string();
    if (!fs::is_directory(folder)) {
        Log::Error(
            fmt::format("preference store: cannot create the folder {}; preferences are kept in memory only",
                        folder.string()));
        m_whyUnwritten = "the folder could not be made";
        return false;
    }

    std::unordered_map<std::string, Value> loaded;
    std::string why;
    int rc = Connect(loaded, &why);
    if (IsDamage(rc)) {
        if (!MoveAside(rc, "starting with empty preferences")) {
            m_whyUnwritten = "the damaged file could not be moved aside";
            return false;
        }
        loaded.clear();
        rc = Connect(loaded, &why);
    }
    if (rc == SQLITE_OK) {
        m_values = std::move(loaded);
        return true;
    }
    if (why.empty()) why = sqlite3_errstr(rc);
    // A file that can be read but not written (a read-only folder or file, a full disk): the saved
    // progress is there to play on, but nothing of this session can be kept.
    if (!IsLock(rc) && rc != kForeignFile) {
        loaded.clear();
        std::string readWhy;
        if (ConnectReadOnly(loaded, &readWhy) == SQLITE_OK) {
            m_values = std::move(loaded);
            m_readOnly = true;
            m_whyUnwritten = "the store is read-only";
            Log::Warning(fmt::format(
                "preference store {} cannot be written ({}); the saved progress is loaded, but progress "
                "made in this session will not be saved",
                m_path, why));
            return false;
        }
    }
    Log::Error(fmt::format(
        "preference store {} cannot be used ({}); preferences are kept in memory for this session and "
        "the file is left as it is",
        m_path, why));
    m_whyUnwritten = "the store could not be opened";
    return false;
}

// Opens the file, sets it up and reads every value. Nothing in the file changes before it has proven
// to be a sound store (or a new file). Any failure closes the connection again.
int PreferenceStore::Connect(std::unordered_map<std::string, Value>& loaded, std::string* why) {
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Until the file has proven sound, closing must not delete its log: a damaged file is moved aside
    // together with the log as it was.
    int persistLog = 1;
    bool hasTable = false;
    if (rc == SQLITE_OK) {
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
        // A write-protected file opens for reading only.
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            rc = SQLITE_READONLY;
            *why = "the file is write-protected";
        }
    }
    if (rc == SQLITE_OK) rc = CheckSchema(m_db, &hasTable, why);
    if (rc == SQLITE_OK) rc = QuickCheck(m_db);
    // The journal the data folder's storage takes: the write-ahead log on a disk.
    const std::string journal = DataFolderStorage::JournalMode();
    std::string mode;
    if (rc == SQLITE_OK) rc = Exec(m_db, ("PRAGMA journal_mode=" + journal).c_str(), &mode);
    if (rc == SQLITE_OK && !SameWord(mode, journal)) {
        rc = SQLITE_READONLY;
        *why = "its log cannot be made";
    }
    if (rc == SQLITE_OK) rc = Exec(m_db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK)
        rc = Exec(m_db, fmt::format("PRAGMA journal_size_limit={}", PreferenceStore::kLogSizeLimit).c_str());
    if (rc == SQLITE_OK) rc = sqlite3_wal_autocheckpoint(m_db, PreferenceStore::kLogCheckpointPages);
    if (rc == SQLITE_OK && !hasTable) rc = Exec(m_db, kSchema);
    if (rc == SQLITE_OK) rc = LoadRows(m_db, loaded);
    if (rc == SQLITE_OK) rc = Prepare();
    if (rc != SQLITE_OK) {
        Disconnect();
        return rc;
    }
    persistLog = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
    return rc;
}

// Reads the file without writing anything, for a store that cannot be written. Where the log's
// shared memory cannot be made (a read-only folder), a file without a log is read as it stands.
int PreferenceStore::ConnectReadOnly(std::unordered_map<std::string, Value>& loaded, std::string* why) {
    auto read = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, m_busyTimeoutMs);
            rc = ReadStore(db, loaded, why);
        }
        sqlite3_close_v2(db);
        return rc;
    };
    std::error_code ec;
    if (!fs::is_regular_file(m_path, ec)) return SQLITE_CANTOPEN;
    int rc = read(m_path, 0);
    if (rc == SQLITE_OK || IsDamage(rc) || IsLock(rc) || rc == kForeignFile) return rc;
    const std::uintmax_t logSize = fs::file_size(m_path + "-wal", ec);
    if (!ec && logSize > 0) return rc;  // the last writes are in a log that cannot be read
    loaded.clear();
    return read(FileUri(m_path, "immutable=1"), SQLITE_OPEN_URI);
}

// Stops at the first failure and leaves the statements prepared so far in m_statements; Connect
// then calls Disconnect, which finalizes them.
int PreferenceStore::Prepare() {
    struct Entry {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Entry entries[] = {
        {&m_statements.upsert, kUpsert},
        {&m_statements.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&m_statements.removeAll, "DELETE FROM prefs"},
        {&m_statements.begin, "BEGIN IMMEDIATE"},
        {&m_statements.commit, "COMMIT"},
        {&m_statements.rollback, "ROLLBACK"},
    };
    for (const Entry& e : entries) {
        // The persistent flag tells SQLite that the statement will be kept and reused many times,
        // as these are until Disconnect.
        int rc = sqlite3_prepare_v3(m_db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// May be called again when nothing is open: finalizing a null statement does nothing, and both the
// statements and m_db are reset to null. The map is not touched, so recovery can drop the
// connection and keep the values.
void PreferenceStore::Disconnect() {
    for (sqlite3_stmt** s : {&m_statements.upsert, &m_statements.remove, &m_statements.removeAll,
                             &m_statements.begin, &m_statements.commit, &m_statements.rollback}) {
        // Statements go before the connection, because sqlite3_close_v2 keeps a connection alive
        // behind the scenes while any of its statements remain.
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    // Closing the last connection checkpoints the log into the file.
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void PreferenceStore::Close() {
    if (m_batchDepth > 0) {
        m_batchDepth = 1;
        EndBatch();
    }
    if (m_db && m_needsResync) Resync();
    ReportUnwritten();
    Disconnect();
    m_values.clear();
    m_opened = false;
    m_readOnly = false;
    m_needsResync = false;
    m_warnedUnopened = false;
    m_unwritten.clear();
    m_whyUnwritten.clear();
}

void PreferenceStore::ReportUnwritten() {
    if (!m_opened || m_unwritten.empty()) return;
    std::string keys;
    size_t shown = 0;
    for (const std::string& key : m_unwritten) {
        if (shown == 12) {
            keys += fmt::format(" and {} more", m_unwritten.size() - shown);
            break;
        }
        keys += (shown++ ? ", \"" : "\"") + key + "\"";
    }
    Log::Error(fmt::format("preference store {}: {} changed in this session could not be saved ({}): {}",
                           m_path,
                           m_unwritten.size() == 1 ? "1 value" : fmt::format("{} values", m_unwritten.size()),
                           m_whyUnwritten.empty() ? "the file did not take them" : m_whyUnwritten, keys));
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

// Kinds are not converted: if the key was set with SetFloat to 2.0, GetInt returns defaultValue
// and not 2. The other getters follow the same rule.
int32_t PreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

// True for a value of any kind, so a key can exist while the getter for another kind still returns
// its default.
bool PreferenceStore::HasKey(const std::string& key) const {
    return m_values.contains(key);
}

void PreferenceStore::Set(const std::string& key, Value value) {
    m_values.insert_or_assign(key, std::move(value));
    Write({&key, 1}, false);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (m_values.erase(key) == 0) return;
    Write({&key, 1}, false);
}

void PreferenceStore::DeleteAll() {
    std::vector<std::string> keys;
    keys.reserve(m_values.size());
    for (const auto& entry : m_values)
        keys.push_back(entry.first);
    m_values.clear();
    Write(keys, true);
}

// Brings the file's rows for `keys` to the values in memory (a key no longer held is deleted), after
// deleting every row when `clearFirst`; inside a batch only notes them for its end.
void PreferenceStore::Write(std::span<const std::string> keys, bool clearFirst) {
    if (m_batchDepth > 0) {
        m_batchKeys.insert(m_batchKeys.end(), keys.begin(), keys.end());
        m_batchClears = m_batchClears || clearFirst;
        return;
    }
    if (!m_db) return NotWritten(keys);
    if (m_needsResync) {
        m_unwritten.insert(keys.begin(), keys.end());
        Resync();
        return;
    }
    auto rowOf = [this](const std::string& key) {
        auto it = m_values.find(key);
        if (it != m_values.end()) return Upsert(key, it->second);
        sqlite3_stmt* s = m_statements.remove;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return StepReset(s);
    };
    int rc = WithRoom([&] {
        if (keys.size() == 1 && !clearFirst) return rowOf(keys[0]);
        return InTransaction([&] {
            int r = clearFirst ? StepReset(m_statements.removeAll) : SQLITE_DONE;
            for (size_t i = 0; r == SQLITE_DONE && i < keys.size(); ++i)
                r = rowOf(keys[i]);
            return r;
        });
    });
    AfterWrite(rc, keys);
}

bool PreferenceStore::Save() {
    if (!m_db) return false;
    if (m_needsResync) {
        // An explicit flush may wait for a lock; writes in between did not.
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
        if (!Resync()) {
            if (m_db) sqlite3_busy_timeout(m_db, 0);
            return false;
        }
    }
    // Everything goes into the file and the log is emptied: it takes no room until the next write.
    int rc = Checkpoint();
    if (rc != SQLITE_OK && !IsLock(rc)) {
        Log::Error(fmt::format("preference store {}: checkpoint failed ({})", m_path, sqlite3_errmsg(m_db)));
        return false;
    }
    // A checkpoint held up by a reader leaves the values safe in the log; they are written all the same.
    return true;
}

int PreferenceStore::Checkpoint() {
    return sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// Runs a write (which returns SQLITE_DONE on success); when the disk is full, a checkpoint copies the
// log into the file and empties it, and the write is tried once more in the room that gave back.
template <class WriteFn>
int PreferenceStore::WithRoom(const WriteFn& write) {
    int rc = write();
    if (IsFull(rc) && Checkpoint() == SQLITE_OK) rc = write();
    return rc;
}

// Binds the kind that matches the variant's active type and returns SQLITE_DONE on success. The
// texts are bound without a copy, so key and value must stay unchanged until StepReset returns.
int PreferenceStore::Upsert(const std::string& key, const Value& value) {
    sqlite3_stmt* s = m_statements.upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(s, 2, kKindFloat);
        // Widening to double is exact, so the float loads back unchanged. SQLite stores a bound
        // NaN as NULL, which LoadRows turns back into NaN.
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(s, 2, kKindString);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return StepReset(s);
}

// Returns SQLITE_DONE on success, like sqlite3_step.
int PreferenceStore::StepReset(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    // A statement left unreset could keep its lock and could not be given new values. The code
    // from the step is returned, not the one from the reset.
    sqlite3_reset(statement);
    // A reset alone keeps the bindings, which may point into strings the caller is about to free.
    sqlite3_clear_bindings(statement);
    return rc;
}

// Runs body (which returns SQLITE_DONE on success) inside one transaction. Returns SQLITE_DONE.
int PreferenceStore::InTransaction(const std::function<int()>& body) {
    // BEGIN IMMEDIATE takes the write lock at once, so a lock held elsewhere shows here, before
    // body has changed a row.
    int rc = StepReset(m_statements.begin);
    if (rc != SQLITE_DONE) return rc;
    rc = body();
    if (rc == SQLITE_DONE) rc = StepReset(m_statements.commit);
    // Some errors make SQLite roll back by itself, and then autocommit is on again and ROLLBACK
    // would fail. A commit that found the file busy leaves the transaction open, and it must be
    // ended or the next BEGIN would fail. The original rc is returned either way.
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(m_db)) StepReset(m_statements.rollback);
    return rc;
}

// Replaces the file's rows with the values in memory, in one transaction. Returns SQLITE_DONE.
int PreferenceStore::WriteAll() {
    // Clearing first also removes rows for keys deleted from memory while the file refused writes.
    // If an upsert fails, the loop stops and the rollback brings the old rows back.
    return InTransaction([this] {
        int rc = StepReset(m_statements.removeAll);
        for (auto it = m_values.begin(); rc == SQLITE_DONE && it != m_values.end(); ++it) {
            rc = Upsert(it->first, it->second);
        }
        return rc;
    });
}

// ---------------------------------------------------------------------------------------------
// Batches

PreferenceStore::Batch::Batch(PreferenceStore& store) : m_store(store) {
    ++m_store.m_batchDepth;
}

PreferenceStore::Batch::~Batch() {
    m_store.EndBatch();
}

void PreferenceStore::EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (std::string& key : m_batchKeys) {
        if (seen.insert(key).second) keys.push_back(std::move(key));
    }
    const bool clears = m_batchClears;
    m_batchKeys.clear();
    m_batchClears = false;
    if (!keys.empty() || clears) Write(keys, clears);
}

// ---------------------------------------------------------------------------------------------
// Failures and recovery

void PreferenceStore::WarnIfNeverOpened() {
    // Silent after any Open, even a failed one, and at most one warning until Close resets the
    // flag.
    if (m_opened || m_warnedUnopened) return;
    m_warnedUnopened = true;
    Log::Warning("preference store: written before Open; values are kept in memory only");
}

// A write with no file behind the store (read-only, or not usable): kept in memory, and its keys are
// named when the store closes.
void PreferenceStore::NotWritten(std::span<const std::string> keys) {
    if (!m_opened) return WarnIfNeverOpened();
    m_unwritten.insert(keys.begin(), keys.end());
}

void PreferenceStore::AfterWrite(int rc, std::span<const std::string> keys) {
    if (rc == SQLITE_DONE) {
        for (size_t i = 0; i < keys.size() && !m_unwritten.empty(); ++i)
            m_unwritten.erase(keys[i]);
        DataFolderStorage::Committed();
        return;
    }
    m_unwritten.insert(keys.begin(), keys.end());
    if (IsDamage(rc)) return RecoverFromDamage(rc);
    m_whyUnwritten = sqlite3_errstr(rc);
    Log::Error(fmt::format(
        "preference store {}: write failed ({}); values are kept in memory and written when the file "
        "accepts writes again",
        m_path, sqlite3_errstr(rc)));
    m_needsResync = true;
    // Later writes try once without waiting, so a lock held elsewhere does not stall every frame.
    sqlite3_busy_timeout(m_db, 0);
}

bool PreferenceStore::Resync() {
    int rc = WithRoom([this] { return WriteAll(); });
    if (rc == SQLITE_DONE) {
        m_needsResync = false;
        m_unwritten.clear();
        DataFolderStorage::Committed();
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
        if (!m_recovering) Log::Info(fmt::format("preference store {}: writes resumed", m_path));
        return true;
    }
    if (IsDamage(rc)) {
        RecoverFromDamage(rc);
        return m_db != nullptr && !m_needsResync;
    }
    m_whyUnwritten = sqlite3_errstr(rc);
    return false;
}

// The file went bad during the session: set it aside and start a new file with the values in memory.
void PreferenceStore::RecoverFromDamage(int rc) {
    Disconnect();
    std::unordered_map<std::string, Value> ignored;
    std::string why;
    // A new file that is damaged at once (a failing disk) is not chased round again.
    if (m_recovering || !MoveAside(rc, "writing the values held in memory to a new file") ||
        Connect(ignored, &why) != SQLITE_OK) {
        Disconnect();
        m_whyUnwritten = "the store file was damaged and no new one could be made";
        Log::Error(fmt::format(
            "preference store {}: no new file could be made; preferences are kept in memory", m_path));
        return;
    }
    m_recovering = true;
    m_needsResync = true;
    if (!Resync() && m_db) {
        Log::Error(fmt::format("preference store {}: the new file did not take the values yet", m_path));
    }
    m_recovering = false;
}

// Renames the store file and its log and shared-memory files out of the way. The connection must be
// closed. Returns false (logged) when the file could not be moved.
bool PreferenceStore::MoveAside(int reason, const char* outcome) {
    Disconnect();
    std::string aside = m_path + ".corrupt-" + Timestamp();
    std::error_code ec;
    // Two moves within one second would get the same name, and a rename can replace an existing
    // file. The second gets the suffix "-2", the next "-3".
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = m_path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    // The main file goes first: if it cannot be moved, its log and shared-memory files still stand
    // beside it.
    fs::rename(m_path, aside, ec);
    if (ec) {
        Log::Error(
            fmt::format("preference store {} is damaged ({}) and could not be moved aside to {} ({}); "
                        "preferences are kept "
                        "in memory for this session",
                        m_path, sqlite3_errstr(reason), aside, ec.message()));
        return false;
    }
    // The pair keeps SQLite's naming, so the moved file opens with its log.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(m_path + suffix, ec)) fs::rename(m_path + suffix, aside + suffix, ec);
    }
    Log::Error(fmt::format("preference store {} is damaged ({}); moved aside to {}; {}", m_path,
                           sqlite3_errstr(reason), aside, outcome));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Seeding from JSON

namespace {

// Reads a flat JSON object through the parser's event interface, which also hands over the text of
// each number, so an integer too large for any integer type is still told from a float.
class SeedReader : public nlohmann::json_sax<nlohmann::json> {
public:
    // Collected in text order, duplicates included, and applied by SeedFromJson only after the
    // whole text has been accepted.
    std::vector<std::pair<std::string, PreferenceStore::Value>> values;
    std::string error;

    bool null() override { return Reject("null is not a preference value"); }
    bool boolean(bool) override { return Reject("true and false are not preference values; use 1 or 0"); }
    bool number_integer(number_integer_t v) override { return Integer(static_cast<long double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Integer(static_cast<long double>(v)); }
    bool number_float(number_float_t v, const string_t& text) override {
        // The parser also reports integers beyond 64 bits as floats. Their text has no point or
        // exponent: 99999999999999999999 goes to Integer and is refused as out of range, while 1e3
        // stays a float.
        if (text.find_first_of(".eE") == std::string::npos) return Integer(static_cast<long double>(v));
        if (!TopValue()) return false;
        // Checked on the double, before the cast: 1e39 is a valid double but too large for a
        // float.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
            return Reject(fmt::format("{} is out of range for a 32-bit float", text));
        }
        values.emplace_back(m_key, static_cast<float>(v));
        return true;
    }
    bool string(string_t& v) override {
        if (!TopValue()) return false;
        values.emplace_back(m_key, v);
        return true;
    }
    bool binary(binary_t&) override { return Reject("binary values are not preference values"); }
    // Depth is 0 outside the top object and 1 inside it. A second level is refused here, so depth
    // never goes beyond 1.
    bool start_object(std::size_t) override {
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        return Reject("nested objects are not preference values");
    }
    bool key(string_t& k) override {
        m_key = k;
        return true;
    }
    bool end_object() override {
        m_depth = 0;
        return true;
    }
    bool start_array(std::size_t) override { return Reject("arrays are not preference values"); }
    // Not reached, because start_array refuses every array and a false return stops the parser.
    bool end_array() override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        if (error.empty()) error = fmt::format("malformed JSON: {}", ex.what());
        return false;
    }

private:
    // Refuses a text whose top level is a bare value or an array, such as 5 or [1], where no key
    // has been read yet.
    bool TopValue() {
        if (m_depth == 1) return true;
        error = "the preferences must be a JSON object of keys and values";
        return false;
    }
    bool Reject(const std::string& why) {
        // At the top level the message from TopValue stands, as there is no key to name.
        if (!TopValue()) return false;
        error = fmt::format("key \"{}\": {}", m_key, why);
        return false;
    }
    bool Integer(long double v) {
        if (!TopValue()) return false;
        // Both limits are accepted: 2147483647 passes, 2147483648 is refused. The check precedes
        // the cast, which is undefined for values that do not fit.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return Reject("integer out of range for a 32-bit int");
        }
        values.emplace_back(m_key, static_cast<int32_t>(v));
        return true;
    }

    std::string m_key;
    int m_depth = 0;
};

}  // namespace

bool PreferenceStore::SeedFromJson(const std::string& jsonText, std::string* error, const SeedCheck& check) {
    SeedReader reader;
    bool parsed = nlohmann::json::sax_parse(jsonText, &reader);
    if (!parsed || !reader.error.empty()) {
        if (error) *error = reader.error.empty() ? "malformed JSON" : reader.error;
        return false;
    }
    if (check) {
        for (const auto& [key, value] : reader.values) {
            const std::string needs = check(key, value);
            if (needs.empty()) continue;
            const char* given = std::holds_alternative<int32_t>(value) ? "an int"
                                : std::holds_alternative<float>(value) ? "a float"
                                                                       : "a string";
            if (error) *error = fmt::format("key \"{}\" needs {}, not {}", key, needs, given);
            return false;
        }
    }
    Batch batch(*this);
    for (auto& [key, value] : reader.values)
        Set(key, std::move(value));
    return true;
}

std::string PreferenceStore::ToJson() const {
    // Pointers into the map avoid copying the values; they stay valid because nothing changes the
    // map here.
    std::vector<const std::pair<const std::string, Value>*> sorted;
    sorted.reserve(m_values.size());
    for (const auto& entry : m_values)
        sorted.push_back(&entry);
    // The hash map has no stable order; sorting by key gives equal contents the same text.
    // ordered_json then keeps the insertion order.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto* entry : sorted) {
        const Value& v = entry->second;
        if (const int32_t* i = std::get_if<int32_t>(&v)) {
            out[entry->first] = *i;
        } else if (const float* f = std::get_if<float>(&v)) {
            // A double holds every float exactly and prints with a point ("2.0"); the reader rounds
            // it back to the same float.
            out[entry->first] = static_cast<double>(*f);
        } else {
            out[entry->first] = std::get<std::string>(v);
        }
    }
    // Compact output with non-ASCII text left unescaped. The replace handler substitutes U+FFFD
    // for invalid UTF-8, where the default handler would throw.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
