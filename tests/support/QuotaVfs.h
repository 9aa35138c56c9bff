#pragma once
// A SQLite file system over the default one that behaves like a nearly full disk or a read-only
// folder, for the preference store's tests:
//
// - With free space set, a write or a shared-memory page that would make the files it has opened
//   grow by more than that fails as a full disk does (SQLITE_FULL, SQLITE_IOERR_SHMSIZE); files
//   shrinking or deleted give the space back.
// - Read-only, it opens existing files for reading only and refuses to make new ones, as a folder
//   without write permission does (whoever runs the test).
// - Armed to kill, it ends the process with SIGKILL right after the write-ahead log has taken a
//   number of pages: a crash in the middle of a run of writes, at a point a test can choose.
//
// While it lives it is SQLite's default file system, so a store opened meanwhile uses it.

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace peckish::test {

class QuotaVfs {
public:
    QuotaVfs();
    ~QuotaVfs();
    QuotaVfs(const QuotaVfs&) = delete;
    QuotaVfs& operator=(const QuotaVfs&) = delete;

    // From now on the files may grow by `bytes` in all (unlimited: no quota).
    void SetFreeBytes(int64_t bytes);
    void SetUnlimited() { m_quota = kUnlimited; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Kills the process once `pages` more pages have been written to a write-ahead log.
    void KillAfterLogPages(int pages) { m_killAfterPages = pages; }

    // The size of the files seen so far and of their shared memory.
    int64_t used() const;
    // Writes refused for want of space.
    int refusedWrites() const { return m_refused; }
    // The largest size a file whose name ends with `suffix` ("-wal") has had.
    int64_t largest(const std::string& suffix) const;

    struct File;

private:
    friend struct QuotaMethods;
    static constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static QuotaVfs& Of(sqlite3_vfs* vfs) { return *static_cast<QuotaVfs*>(vfs->pAppData); }
    bool Grow(const std::string& name, int64_t newSize);

    sqlite3_vfs m_vfs{};
    sqlite3_vfs* m_real = nullptr;
    int64_t m_quota = kUnlimited;
    bool m_readOnly = false;
    int m_refused = 0;
    int m_killAfterPages = 0;                  // 0: not armed
    std::map<std::string, int64_t> m_sizes;    // by file name; shared memory under its "-shm" name
    std::map<std::string, int64_t> m_largest;  // the most each file has held
};

}  // namespace peckish::test
