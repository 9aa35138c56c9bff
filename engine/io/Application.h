#pragma once
// Process-wide facts the game asks the engine about: where its persistent data lives and whether
// the game is running (frames are being played), and the status it exits with.

#include <filesystem>

namespace engine {

class Application {
public:
    static const std::filesystem::path& persistentDataPath() { return s_dataPath; }
    static void SetPersistentDataPath(std::filesystem::path path) { s_dataPath = std::move(path); }
    static bool isPlaying() { return s_playing; }
    static void SetPlaying(bool playing) { s_playing = playing; }
    // The status the program exits with when its frames end; a game that cannot run sets it (a
    // headless run then stops at the end of the frame).
    static int exitCode() { return s_exitCode; }
    static void SetExitCode(int code) { s_exitCode = code; }

private:
    static inline std::filesystem::path s_dataPath = ".";
    static inline bool s_playing = false;
    static inline int s_exitCode = 0;
};

}  // namespace engine
