#pragma once
// The ground under the tower: the ball landing on it dies. The ball is the object named "Sphere"
// on layer "Default"; anything else that lands (fragments, fallen blocks) is ignored.

#include "engine/scene/Behaviour.h"

namespace peckish {

class floor : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace peckish
