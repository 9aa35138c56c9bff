#pragma once
// Sits on a glass pane's collider and tells the pane it was touched.

#include "engine/scene/Behaviour.h"
#include "game/level/Glass.h"

namespace peckish {

class GlassCube : public engine::Behaviour {
public:
    engine::Ref<Glass> glass;

    template <class V>
    void Fields(V& v) {
        v("glass", glass);
    }

    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace peckish
