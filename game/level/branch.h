#pragma once
// A side branch of the tower. In a level of type 2 it falls off, turning, once the flying ball is
// more than 4 above it, and is removed 3 seconds later. Needs a rigid body on its own object,
// kinematic at first.

#include "engine/scene/Behaviour.h"

namespace peckish {

class branch : public engine::Behaviour {
public:
    bool isSelfDestruction = false;  // armed
    bool isSelfDestroyed = false;    // fallen; the removal timer runs
    float startDestroyTime = 0;

    void Start() override;
    void Update() override;

private:
    void Fall();
};

}  // namespace peckish
