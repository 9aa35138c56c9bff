#pragma once
// Ticks the scheduler once a frame where no game controller does: screens opened over a level preview
// (the fail screen's countdown, the buttons' rests) run on it as they do in the game.

#include "engine/scene/Behaviour.h"

namespace peckish {

class ScreenPreviewTicker : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    void Update() override;
};

}  // namespace peckish
