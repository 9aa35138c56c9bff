#pragma once
// The world's part of the sound: it holds the process's audio output while the world's application is
// paused (World::SetApplicationPaused) and lets it go on when the application resumes. The first
// audio source enabled in a world makes it; a world that ends while paused leaves the sound running.

#include "engine/scene/World.h"

namespace engine {

class AudioPause : public WorldSystem {
public:
    // Holds the sound at once when the world is paused already.
    explicit AudioPause(World& world);
    ~AudioPause() override;
    AudioPause(const AudioPause&) = delete;
    AudioPause& operator=(const AudioPause&) = delete;

    void ApplicationPause(bool paused) override;

private:
    bool m_holding = false;
};

}  // namespace engine
