#pragma once
// Keeps a data folder to one running game: an exclusive lock on the file "peckish.lock" in it. The
// operating system lets go of the lock when the process ends, however it ends, so a game that was
// killed never blocks the next start. The lock itself is one small function (an advisory file lock
// here); where there is none, or the lock file cannot be made (a read-only folder), the folder is
// used unguarded.

#include <string>

namespace engine {

class FolderLock {
public:
    enum class Result {
        Locked,     // this process holds the folder
        InUse,      // another process holds it
        Unguarded,  // no lock could be taken (`error` says why)
    };
    static constexpr const char* kFileName = "peckish.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder` (which must exist) without waiting.
    Result Acquire(const std::string& folder, std::string* error);
    void Release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace engine
