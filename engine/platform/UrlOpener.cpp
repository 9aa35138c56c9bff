/*
 * Checks that an address is a web address, then passes it to the desktop's opener program as a
 * single argument. Open goes through the launcher that was set, or else Spawn; Spawn and
 * SpawnAndWait share Start and WaitFor and differ in who waits for the child, a detached thread or
 * the caller.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/io/Log.h"

extern char** environ;

namespace engine::platform {

namespace {

UrlOpener::Launcher& CustomLauncher() {
    static UrlOpener::Launcher launcher;
    return launcher;
}

// Only text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may go into a log line: control characters shown as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; the cast keeps UTF-8 text as it is.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal may interrupt the wait while the child still runs; only other errors give up.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 9 gives 137, as a shell reports it.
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
    // The pointers borrow from argv, which must stay unchanged until the spawn below returns.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    int rc = posix_spawnp(pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::IsWebAddress(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;  // no host
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Error("URL opener: refused \"" + Printable(url) +
                   "\": only http and https addresses are opened");
        return false;
    }
    std::vector<std::string> argv{kProgram, std::string(url)};
    std::string error;
    // An empty launcher, the initial state, selects Spawn.
    bool started = CustomLauncher() ? CustomLauncher()(argv, &error) : Spawn(argv, &error);
    if (!started) Log::Error("URL opener: " + error);
    return started;
}

void UrlOpener::SetLauncher(Launcher launcher) {
    CustomLauncher() = std::move(launcher);
}

bool UrlOpener::Spawn(const std::vector<std::string>& argv, std::string* error) {
    pid_t pid = 0;
    if (!Start(argv, &pid, error)) return false;
    // The browser may outlive the opener; the opener itself exits soon and is reaped here.
    std::thread([pid] { WaitFor(pid); }).detach();
    return true;
}

bool UrlOpener::SpawnAndWait(const std::vector<std::string>& argv, int* exitStatus, std::string* error) {
    pid_t pid = 0;
    if (!Start(argv, &pid, error)) return false;
    int status = WaitFor(pid);
    if (exitStatus) *exitStatus = status;
    return true;
}

}  // namespace engine::platform
