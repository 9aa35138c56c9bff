#pragma once
// Sits on the player's body (the skin root with the rigid body) and hands the body's contacts to the
// player controller, which lives on another object: physics tells the collider's object and the
// body's object, never the controller's.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace peckish {

class PlayerControll;

class PlayerContactRelay : public engine::Behaviour {
public:
    engine::Ref<PlayerControll> player;

    template <class V>
    void Fields(V& v) {
        v("player", player);
    }

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace peckish
