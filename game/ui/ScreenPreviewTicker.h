#pragma once
// Ticks the scheduler once a frame where no game controller does: screens opened over a level preview
// (the fail screen's countdown, the buttons' rests) run on it as they do in the game. Where something
// else ticks it too (a demo scene's driver), the ticker notices the other ticks and stops.

#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace peckish {

class ScreenPreviewTicker : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    void Update() override;

private:
    bool m_ticked = false;
    bool m_stopped = false;
    uint32_t m_after = 0;  // the scheduler's tick count after this ticker's last tick
};

}  // namespace peckish
