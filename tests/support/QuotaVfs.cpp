/*
 * Wraps SQLite's default file system in one that pretends the disk is nearly full, the folder is
 * read-only or the process dies in the middle of a write. Open pairs each file with the real one
 * behind it, and QuotaMethods then forwards SQLite's calls to that real file. Writes and shared
 * memory ask Grow for room first, while truncation and deletion correct the recorded sizes, which
 * are kept by file name and outlive the open files. Connections must be opened after a QuotaVfs is
 * constructed and closed before it is destroyed, as every open file points back to it.
 */
#include "tests/support/QuotaVfs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace peckish::test {

// The file SQLite holds: ours, with the real file's own structure right behind it.
struct QuotaVfs::File {
    // Has to stay the first member: SQLite only knows a pointer to this base, and Ours casts that
    // pointer back to the whole struct.
    sqlite3_file base;
    QuotaVfs* owner;
    const char* name;  // valid until close, as SQLite promises; null for temporary files
    sqlite3_file* real;
};

namespace {

using File = sqlite3_file;

// In this function and in QuotaMethods a plain File is SQLite's base type, through the alias
// above; inside QuotaVfs's own members the same word means the wrapper struct.
QuotaVfs::File* Ours(File* f) {
    return reinterpret_cast<QuotaVfs::File*>(f);
}

}  // namespace

// The io methods forward to the real file; writes, truncation and shared memory keep the count.
struct QuotaMethods {
    static QuotaVfs::File* Q(File* f) { return Ours(f); }
    static File* R(File* f) { return Q(f)->real; }

    // Closes the real file only. The recorded size stays, because a closed file still takes up its
    // room on the disk; Delete is what gives it back.
    static int Close(File* f) { return R(f)->pMethods->xClose(R(f)); }
    static int Read(File* f, void* out, int amount, sqlite3_int64 offset) {
        return R(f)->pMethods->xRead(R(f), out, amount, offset);
    }
    static int Write(File* f, const void* data, int amount, sqlite3_int64 offset);
    static int Truncate(File* f, sqlite3_int64 size);
    static int Sync(File* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
    static int FileSize(File* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
    static int Lock(File* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); }
    static int Unlock(File* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); }
    static int CheckReservedLock(File* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
    static int FileControl(File* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
    static int SectorSize(File* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(File* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
    static int ShmMap(File* f, int region, int regionSize, int extend, void volatile** out);
    static int ShmLock(File* f, int offset, int n, int flags) {
        return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
    }
    static void ShmBarrier(File* f) { R(f)->pMethods->xShmBarrier(R(f)); }
    static int ShmUnmap(File* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); }
    static int Fetch(File* f, sqlite3_int64 offset, int amount, void** out) {
        return R(f)->pMethods->xFetch(R(f), offset, amount, out);
    }
    static int Unfetch(File* f, sqlite3_int64 offset, void* p) {
        return R(f)->pMethods->xUnfetch(R(f), offset, p);
    }

    // The entries must follow the field order of sqlite3_io_methods. Version 3 tells SQLite that
    // the shared-memory and fetch methods are there, so the real file has to provide them too.
    static constexpr sqlite3_io_methods kMethods = {
        3,
        Close,
        Read,
        Write,
        Truncate,
        Sync,
        FileSize,
        Lock,
        Unlock,
        CheckReservedLock,
        FileControl,
        SectorSize,
        DeviceCharacteristics,
        ShmMap,
        ShmLock,
        ShmBarrier,
        ShmUnmap,
        Fetch,
        Unfetch,
    };
};

// Room is asked for up to the end of the write, before the real file is touched. 4096 bytes at
// offset 8192 need a size of 12288: a file of 8192 grows by 4096, while one already that long is
// overwritten at no cost. Temporary files have no name and are not counted.
int QuotaMethods::Write(File* f, const void* data, int amount, sqlite3_int64 offset) {
    QuotaVfs::File* q = Q(f);
    if (q->name && !q->owner->Grow(q->name, offset + amount)) return SQLITE_FULL;
    int rc = R(f)->pMethods->xWrite(R(f), data, amount, offset);
    // A page of the log (its frame headers and its own header are the small writes).
    const std::string_view name = q->name ? q->name : "";
    // The countdown comes last in the condition, so only successful page writes to the log lower
    // it, and 512 is SQLite's smallest page size. With 3 set, the third page is written and then
    // the process dies, with no destructor or exit handler run; 0 leaves this off.
    if (rc == SQLITE_OK && q->owner->m_killAfterPages > 0 && amount >= 512 && name.ends_with("-wal") &&
        --q->owner->m_killAfterPages == 0)
        kill(getpid(), SIGKILL);
    return rc;
}

// Records the size the real file reports afterwards, not the one asked for. The peak in m_largest
// is left alone.
int QuotaMethods::Truncate(File* f, sqlite3_int64 size) {
    int rc = R(f)->pMethods->xTruncate(R(f), size);
    QuotaVfs::File* q = Q(f);
    sqlite3_int64 now = 0;
    if (rc == SQLITE_OK && q->name && R(f)->pMethods->xFileSize(R(f), &now) == SQLITE_OK)
        q->owner->m_sizes[q->name] = now;
    return rc;
}

// SQLite does not open the shared-memory file through Open, so its growth is charged here, under
// the name the real file system gives it. Regions count from 0: region 1 of 32768 bytes needs
// 65536 in all. Without extend nothing is charged.
int QuotaMethods::ShmMap(File* f, int region, int regionSize, int extend, void volatile** out) {
    QuotaVfs::File* q = Q(f);
    if (q->name) {
        const std::string shm = std::string(q->name) + "-shm";
        sqlite3_vfs* real = q->owner->m_real;
        int exists = 0;
        // In a read-only folder the shared-memory file cannot be made.
        if (q->owner->m_readOnly &&
            (real->xAccess(real, shm.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists))
            return SQLITE_CANTOPEN;
        const int64_t size = int64_t{region + 1} * regionSize;
        if (extend && !q->owner->Grow(shm, size)) return SQLITE_IOERR_SHMSIZE;
    }
    return R(f)->pMethods->xShmMap(R(f), region, regionSize, extend, out);
}

QuotaVfs::QuotaVfs() {
    // Must come before the registration below, after which this lookup would return the wrapper
    // itself and each call would forward to itself.
    m_real = sqlite3_vfs_find(nullptr);
    m_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file: the wrapper struct first, then the room the
    // real file system wants for its own.
    m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = "peckish-quota";
    // Both this pointer and the registered &m_vfs lead into the object, so it must stay at the
    // same address for as long as it is registered.
    m_vfs.pAppData = this;
    m_vfs.xOpen = Open;
    m_vfs.xDelete = Delete;
    // The forwarding callbacks pass m_real and not v, because the real functions expect their own
    // sqlite3_vfs.
    m_vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
        return Of(v).m_real->xAccess(Of(v).m_real, name, flags, out);
    };
    m_vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
        return Of(v).m_real->xFullPathname(Of(v).m_real, name, n, out);
    };
    m_vfs.xDlOpen = [](sqlite3_vfs* v, const char* name) {
        return Of(v).m_real->xDlOpen(Of(v).m_real, name);
    };
    m_vfs.xDlError = [](sqlite3_vfs* v, int n, char* out) { Of(v).m_real->xDlError(Of(v).m_real, n, out); };
    m_vfs.xDlSym = [](sqlite3_vfs* v, void* h, const char* sym) {
        return Of(v).m_real->xDlSym(Of(v).m_real, h, sym);
    };
    m_vfs.xDlClose = [](sqlite3_vfs* v, void* h) { Of(v).m_real->xDlClose(Of(v).m_real, h); };
    m_vfs.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
        return Of(v).m_real->xRandomness(Of(v).m_real, n, out);
    };
    m_vfs.xSleep = [](sqlite3_vfs* v, int us) { return Of(v).m_real->xSleep(Of(v).m_real, us); };
    m_vfs.xCurrentTime = [](sqlite3_vfs* v, double* out) {
        return Of(v).m_real->xCurrentTime(Of(v).m_real, out);
    };
    m_vfs.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
        return Of(v).m_real->xGetLastError(Of(v).m_real, n, out);
    };
    m_vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
        return Of(v).m_real->xCurrentTimeInt64(Of(v).m_real, out);
    };
    // The 1 makes this the default, so connections that name no file system go through it.
    // Carrying on after a failure would run the tests without any limits.
    if (sqlite3_vfs_register(&m_vfs, 1) != SQLITE_OK) std::abort();
}

QuotaVfs::~QuotaVfs() {
    sqlite3_vfs_unregister(&m_vfs);
}

// The quota is a total, not a remainder: with 10000 bytes in use, 4096 free sets it to 14096. Only
// files this object has seen count as used. With 0 free, existing bytes can still be overwritten.
void QuotaVfs::SetFreeBytes(int64_t bytes) {
    m_quota = used() + bytes;
}

int64_t QuotaVfs::used() const {
    int64_t total = 0;
    for (const auto& [name, size] : m_sizes)
        total += size;
    return total;
}

// Goes by the peak sizes, so a file that has since been truncated or deleted still counts; 0 when
// no name matches. The length test comes first because the subtraction would wrap around for a
// name shorter than the suffix.
int64_t QuotaVfs::largest(const std::string& suffix) const {
    int64_t most = 0;
    for (const auto& [name, size] : m_largest) {
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            most = std::max(most, size);
    }
    return most;
}

// Sizes only go up here, and a refusal leaves the recorded size as it was. Reaching the quota
// exactly is allowed: with 10000 used of 14096, growing a file from 8192 to 12288 fits, and one
// byte more is refused.
bool QuotaVfs::Grow(const std::string& name, int64_t newSize) {
    int64_t& size = m_sizes[name];
    if (newSize <= size) return true;
    if (m_quota != kUnlimited && used() + (newSize - size) > m_quota) {
        ++m_refused;
        return false;
    }
    size = newSize;
    int64_t& most = m_largest[name];
    most = std::max(most, size);
    return true;
}

int QuotaVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    QuotaVfs& self = Of(vfs);
    File* q = Ours(file);
    // SQLite calls xClose only when pMethods is set, so it stays null until the real file is open;
    // the early returns below rely on that.
    q->base.pMethods = nullptr;
    q->owner = &self;
    q->name = name;
    q->real = reinterpret_cast<sqlite3_file*>(q + 1);
    // In a read-only folder an existing file is opened for reading instead, while a missing or
    // temporary one cannot be made and fails.
    if (self.m_readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        int exists = 0;
        if (!name || self.m_real->xAccess(self.m_real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
            !exists)
            return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = self.m_real->xOpen(self.m_real, name, q->real, flags, outFlags);
    if (rc != SQLITE_OK || !q->real->pMethods) return rc;
    q->base.pMethods = &QuotaMethods::kMethods;
    sqlite3_int64 size = 0;
    if (name && q->real->pMethods->xFileSize(q->real, &size) == SQLITE_OK) {
        // A file that already exists is counted from its first opening, without asking the quota.
        // The maximum keeps a larger size recorded earlier from being lowered.
        self.m_sizes[name] = std::max<int64_t>(self.m_sizes[name], size);
        int64_t& most = self.m_largest[name];
        most = std::max<int64_t>(most, size);
    }
    return SQLITE_OK;
}

int QuotaVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    QuotaVfs& self = Of(vfs);
    if (self.m_readOnly) return SQLITE_IOERR_DELETE;
    int rc = self.m_real->xDelete(self.m_real, name, syncDir);
    // Frees the file's room for others, but only once it is really gone; its peak stays in
    // m_largest.
    if (rc == SQLITE_OK && name) self.m_sizes.erase(name);
    return rc;
}

}  // namespace peckish::test
