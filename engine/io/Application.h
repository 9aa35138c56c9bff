#pragma once
// Process-wide facts the game asks the engine about: where its persistent data lives and whether
// the game is running (frames are being played).

#include <filesystem>

namespace engine {

class Application {
public:
    static const std::filesystem::path& persistentDataPath() { return s_dataPath; }
    static void SetPersistentDataPath(std::filesystem::path path) { s_dataPath = std::move(path); }
    static bool isPlaying() { return s_playing; }
    static void SetPlaying(bool playing) { s_playing = playing; }

private:
    static inline std::filesystem::path s_dataPath = ".";
    static inline bool s_playing = false;
};

}  // namespace engine
