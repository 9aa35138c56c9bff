/*
 * Starts a program through posix_spawnp and collects its exit status. Spawn and SpawnAndWait share
 * Start and WaitFor, and differ in where the wait runs: on a detached thread or in the caller.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/platform/UrlOpener.h"

// Starting the desktop's opener program as a process of its own.

extern char** environ;

namespace engine::platform {

namespace {

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal handler can interrupt the wait while the child still runs, so EINTR tries
        // again.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by signal 9 gives 128 + 9 = 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool Start(const std::vector<std::string>& argv, pid_t* pid, std::string* error) {
    if (argv.empty() || argv[0].empty()) {
        if (error) *error = "no program to start";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow the strings in `argv`, which must stay unchanged until the spawn call
    // returns.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int rc = posix_spawnp(pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns its error number instead of setting errno, so the text comes from
        // `rc`.
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::Spawn(const std::vector<std::string>& argv, std::string* error) {
    pid_t pid = 0;
    if (!Start(argv, &pid, error)) return false;
    // The browser may outlive the opener; the opener itself exits soon and is reaped here.
    std::thread([pid] { WaitFor(pid); }).detach();
    return true;
}

// True means the program started, even if it then exits with a failure code.
bool UrlOpener::SpawnAndWait(const std::vector<std::string>& argv, int* exitStatus, std::string* error) {
    pid_t pid = 0;
    if (!Start(argv, &pid, error)) return false;
    int status = WaitFor(pid);
    if (exitStatus) *exitStatus = status;
    return true;
}

}  // namespace engine::platform
