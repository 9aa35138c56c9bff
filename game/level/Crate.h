#pragma once
// A crate in the wall: the beak's peck bursts it (the player's contact handling calls OnBeakHit on
// the crate found on the parent of the collider it hit). Its fragments fly apart and stay in the
// level until the level is cleared.
//
// Template: the root carries the behaviour and a kinematic rigid body; "WholeBase" is the intact
// crate with the collider on layer "Crate"; "FragBase" holds the fragments, inactive at first.

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace peckish {

class Crate : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> FragBase;
    engine::Ref<engine::GameObject> WholeBase;
    engine::Ref<engine::Rigidbody> rigidbody;  // the root's own, looked up when the crate is made

    template <class V>
    void Fields(V& v) {
        v("FragBase", FragBase);
        v("WholeBase", WholeBase);
    }

    void Awake() override;
    // Bursts the crate: fragments out (explosion push 10, radius 10, a random spin up to 1.8 on each
    // axis), moved under the level root, the crate itself deactivated.
    void OnBeakHit();
    // Waits 1 second, then destroys the fragments. Nothing starts it.
    engine::Routine SelfDestruction();
};

}  // namespace peckish
