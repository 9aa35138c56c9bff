#pragma once
// The ear of the game: one master volume over every source (0 silent, 1 full). It holds while the
// output is closed and reopened.

namespace engine {

class AudioListener {
public:
    static float volume() { return s_volume; }
    // Clamped to [0, 1].
    static void SetVolume(float volume);

private:
    static inline float s_volume = 1.0f;
};

}  // namespace engine
