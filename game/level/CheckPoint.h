#pragma once
// A checkpoint of a whole-level template: once the flying ball is more than 2 above it, it lights up
// (animator trigger "activate") and its solid box collider is switched on, so the ball can land on
// it. Nothing switches it back.

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Behaviour.h"

namespace peckish {

class CheckPoint : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> CPAnimator;  // looked up on the checkpoint's own object
    engine::Ref<engine::BoxCollider> box;      // disabled in the template

    template <class V>
    void Fields(V& v) {
        v("box", box);
    }

    void Start() override;
    void Update() override;
    // Logs "cp was collide by " and the other object's name.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace peckish
