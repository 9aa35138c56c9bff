#pragma once
// The chest on the end platform, as the player sees it: its lid springs open (animator trigger
// "open") when the chest bonus starts paying out, once for the chest's life. It only watches the
// player's state; the payout itself is the player's.

#include "engine/scene/Behaviour.h"

namespace peckish {

class TreasureChest : public engine::Behaviour {
public:
    template <class V>
    void Fields(V&) {}

    void Update() override;
    bool opened() const { return m_opened; }

private:
    bool m_opened = false;
};

}  // namespace peckish
