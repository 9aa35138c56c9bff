#pragma once
// The engine's URL opener: shows a web address in the desktop's browser by running the desktop's
// opener program ("xdg-open") with the address as its one argument. The program is started
// directly (posix_spawn), never through a shell, so nothing in an address is interpreted; only
// http and https addresses are opened, anything else is refused with a logged error. The child is
// reaped in the background; Open does not wait for it. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

class UrlOpener {
public:
    // Starts a program: argv[0] is looked up on PATH. False with `error` when it could not start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

    static constexpr const char* kProgram = "xdg-open";

    // True when the opener was started for a web address; false (logged) when the address is refused
    // or the opener could not be started.
    static bool Open(std::string_view url);
    // "http://" or "https://" (scheme in any case) and a host, with no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    // Tests replace how the opener is started; null restores Spawn.
    static void SetLauncher(Launcher launcher);

    // Starts argv without a shell and reaps it in the background.
    static bool Spawn(const std::vector<std::string>& argv, std::string* error);
    // Starts argv without a shell and waits for it; `exitStatus` gets its exit code (or 128 + the
    // signal that ended it).
    static bool SpawnAndWait(const std::vector<std::string>& argv, int* exitStatus, std::string* error);
};

}  // namespace engine::platform
