#include "engine/io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

// An exclusive lock on an open file, taken without waiting: 0, or the error number.
int LockFile(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

}  // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::string* error) {
    Release();
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder that has one
    if (fd < 0) {
        if (error) *error = "cannot make " + path + ": " + std::strerror(errno);
        return Result::Unguarded;
    }
    const int rc = LockFile(fd);
    if (rc == 0) {
        m_fd = fd;
        return Result::Locked;
    }
    close(fd);
    if (rc == EWOULDBLOCK) return Result::InUse;
    if (error) *error = path + " cannot be locked: " + std::strerror(rc);
    return Result::Unguarded;
}

void FolderLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);  // closing lets go of the lock
    m_fd = -1;
}

}  // namespace engine
