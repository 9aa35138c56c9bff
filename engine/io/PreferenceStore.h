#pragma once
// The key-value preference store: int, float and string values under string keys, kept in
// "prefs.sqlite" in the data folder. Every write is its own transaction and has reached the file's
// write-ahead log when the call returns, so a killed process loses nothing it was told was written.
//
// The values are also held in memory: reads never touch the file, and when the file cannot be
// written (another program holds a lock, the disk is full) the store keeps working in memory and
// writes everything it holds once the file accepts writes again. The write-ahead log is kept small
// (checkpointed into the file every few dozen pages and cut back when it starts over), and a write
// that finds the disk full is tried again once a checkpoint has given the log's room back. Writes
// made in a Batch reach the file together, in one transaction. Values that never reached the file
// are named in an error when the store closes. Main thread only.

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The write-ahead log stays small, so that a nearly full disk still has room for a session: it
    // is checkpointed into the file once it holds this many pages (about 260 KB; SQLite's default
    // is 1,000) and cut back to the limit, in bytes, when it starts over.
    static constexpr int kLogCheckpointPages = 64;
    static constexpr int kLogSizeLimit = 64 * 1024;

    // The process-wide store the game uses.
    static PreferenceStore& Default();

    // Opens "prefs.sqlite" in dataFolder (created when missing) and loads its values. A damaged file
    // is moved aside (logged) and the store starts empty. Returns false when the file cannot be
    // written: a file that can still be read (a read-only folder or file, a full disk) is loaded
    // read-only with a warning that nothing will be saved; one that cannot be used at all (locked,
    // unreadable, another program's database) is left untouched with an error. Either way the store
    // keeps its values in memory for the rest of the session.
    bool Open(const std::string& dataFolder);
    // Writes what is still waiting, closes the file and forgets the values held in memory. Values
    // changed since Open that never reached the file are named in a logged error.
    void Close();
    // True while the values are backed by the file.
    bool IsPersistent() const { return m_db != nullptr; }
    // The file's values were loaded, but nothing is written to it this session.
    bool IsReadOnly() const { return m_readOnly; }
    // The store file ("" before Open).
    const std::string& FilePath() const { return m_path; }
    // How long a write waits for another connection's lock before it counts as failed; used by the
    // next Open.
    void SetBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // A key stored with another kind reads as the default.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Retries writes that failed earlier, then flushes the write-ahead log into the store file and
    // empties it (a checkpoint). Returns false when the values are not all in the file.
    bool Save();

    // While one lives, writes only change the values in memory; when the outermost one ends they
    // are written in one transaction, so a process killed in between keeps all of them or none.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& m_store;
    };

    using Value = std::variant<int32_t, float, std::string>;
    // What a seed may hold under a key: "" when the value will do, else what the key needs ("an int").
    using SeedCheck = std::function<std::string(const std::string& key, const Value& value)>;

    // Writes the members of a JSON object: an integer as an int, a number with a point or an exponent
    // as a float, a string as a string. Anything else, or a value `check` refuses, is an error naming
    // the key, and then nothing is written. All values are written in one transaction.
    bool SeedFromJson(const std::string& jsonText, std::string* error, const SeedCheck& check = {});
    // Every value as one JSON object on one line, keys in order, that SeedFromJson writes back as it
    // is: an int as an integer, a float always with a point or an exponent and enough digits to come
    // back bit for bit, a string as a string (bytes that are not UTF-8 come back as U+FFFD).
    std::string ToJson() const;
    size_t size() const { return m_values.size(); }

private:
    struct Statements {
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* removeAll = nullptr;
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
    };

    void Set(const std::string& key, Value value);
    int Connect(std::unordered_map<std::string, Value>& loaded, std::string* why);
    int ConnectReadOnly(std::unordered_map<std::string, Value>& loaded, std::string* why);
    int Prepare();
    void Disconnect();
    bool MoveAside(int reason, const char* outcome);
    int Upsert(const std::string& key, const Value& value);
    int StepReset(sqlite3_stmt* statement);
    int InTransaction(const std::function<int()>& body);
    int WriteAll();
    template <class WriteFn>
    int WithRoom(const WriteFn& write);
    int Checkpoint();
    void Write(std::span<const std::string> keys, bool clearFirst);
    void AfterWrite(int rc, std::span<const std::string> keys);
    void NotWritten(std::span<const std::string> keys);
    void EndBatch();
    void RecoverFromDamage(int rc);
    bool Resync();
    void WarnIfNeverOpened();
    void ReportUnwritten();

    std::unordered_map<std::string, Value> m_values;
    sqlite3* m_db = nullptr;
    Statements m_statements;
    std::string m_path;
    int m_busyTimeoutMs = 2000;
    bool m_opened = false;  // Open was called (a store that never was warns once on write)
    bool m_warnedUnopened = false;
    bool m_readOnly = false;               // loaded from a file that cannot be written
    bool m_needsResync = false;            // the file lags behind the values in memory
    bool m_recovering = false;             // a damaged file is being replaced
    int m_batchDepth = 0;                  // Batches alive
    std::vector<std::string> m_batchKeys;  // keys changed in the open batch, in order
    bool m_batchClears = false;            // the open batch deleted every key
    std::set<std::string> m_unwritten;     // keys changed since Open whose value is not in the file
    std::string m_whyUnwritten;            // why they are not
};

}  // namespace engine
