#pragma once
// The key-value preference store: int, float and string values under string keys, kept in
// "prefs.sqlite" in the data folder. Every write is its own transaction and has reached the file's
// write-ahead log when the call returns, so a killed process loses nothing it was told was written.
//
// The values are also held in memory: reads never touch the file, and when the file cannot be
// written (another program holds a lock, the disk is full) the store keeps working in memory and
// writes everything it holds once the file accepts writes again. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The process-wide store the game uses.
    static PreferenceStore& Default();

    // Opens "prefs.sqlite" in dataFolder (created when missing) and loads its values. A damaged file
    // is moved aside (logged) and the store starts empty. Returns false when the file cannot be used
    // (locked, unreadable): the error is logged, the file is left untouched and the store keeps its
    // values in memory for the rest of the session.
    bool Open(const std::string& dataFolder);
    // Closes the file and forgets the values held in memory.
    void Close();
    // True while the values are backed by the file.
    bool IsPersistent() const { return m_db != nullptr; }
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
    // Flushes the write-ahead log into the store file (a checkpoint) and retries writes that failed
    // earlier. Returns false when the values are not all in the file.
    bool Save();

    // Writes the members of a JSON object: an integer as an int, a number with a point or an exponent
    // as a float, a string as a string. Anything else is an error naming the key, and then nothing is
    // written. All values are written in one transaction.
    bool SeedFromJson(const std::string& jsonText, std::string* error);
    // Every value as one JSON object on one line, keys in order, that SeedFromJson writes back as it
    // is: an int as an integer, a float always with a point or an exponent and enough digits to come
    // back bit for bit, a string as a string (bytes that are not UTF-8 come back as U+FFFD).
    std::string ToJson() const;
    size_t size() const { return m_values.size(); }

    using Value = std::variant<int32_t, float, std::string>;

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
    int Connect(std::unordered_map<std::string, Value>& loaded);
    int Prepare();
    void Disconnect();
    bool MoveAside(int reason, const char* outcome);
    int Upsert(const std::string& key, const Value& value);
    int StepReset(sqlite3_stmt* statement);
    int InTransaction(const std::function<int()>& body);
    int WriteAll();
    void AfterWrite(int rc);
    void RecoverFromDamage(int rc);
    bool Resync();
    void WarnIfNeverOpened();

    std::unordered_map<std::string, Value> m_values;
    sqlite3* m_db = nullptr;
    Statements m_statements;
    std::string m_path;
    int m_busyTimeoutMs = 2000;
    bool m_opened = false;  // Open was called (a store that never was warns once on write)
    bool m_warnedUnopened = false;
    bool m_needsResync = false;  // the file lags behind the values in memory
    bool m_recovering = false;   // a damaged file is being replaced
};

}  // namespace engine
