#pragma once
// The trigger volume on the end ring at the top of the level. When the player's body flies into it
// the level is won: the ring's win animation and effect, the "victory" sound, the player's finish
// sequence and GAME_LEVEL_GOT_ENDING on the bus. Every entry is logged; only the player's body in
// flight finishes.

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

namespace peckish {

class EndPoint : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> EndPS;
    engine::Ref<engine::Animator> EndAnim;

    template <class V>
    void Fields(V& v) {
        v("EndPS", EndPS);
        v("EndAnim", EndAnim);
    }

    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace peckish
