#pragma once
// Draws the simulated phone's services in the window: the banner strips at the bottom, the
// interstitial and rewarded-video overlays (a countdown and the close button), and the shake of the
// view while a vibration runs. It reads the current ad simulator and Java bridge each frame and
// draws over everything the game shows; headless runs draw nothing.

#include "engine/scene/World.h"

namespace engine::platform {

class AdOverlayView final : public WorldSystem {
public:
    explicit AdOverlayView(World& world) : m_world(world) {}
    void Render() override;

private:
    World& m_world;
    int m_shakeFrame = 0;
};

}  // namespace engine::platform
