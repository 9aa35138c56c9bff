#pragma once
// A checkpoint's landing platform: what touches it tells the player controller the height below
// which the ball now counts as lost (the platform's height + 1), and while something rests on it the
// ball's spin is damped.

#include "engine/scene/Behaviour.h"

namespace peckish {

class CheckPointPlat : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
};

}  // namespace peckish
