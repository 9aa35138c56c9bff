#pragma once
// Keeps the first two bend deformers of its object on either side of a movable position (`pos`,
// set from outside) and moves its object sideways with it: a scroll rolling along. With fewer than
// two deformers it does nothing.

#include <glm/glm.hpp>
#include <vector>

#include "engine/anim/BendDeformer.h"
#include "engine/scene/Behaviour.h"

namespace peckish {

class Scroll : public engine::Behaviour {
public:
    float pos = 0;         // sideways position
    float gap = 0.5f;      // half the distance between the two deformer centres
    glm::vec3 wpos{0.0f};  // base world position
    std::vector<engine::Ref<engine::BendDeformer>> bends;  // looked up on first use

    template <class V>
    void Fields(V& v) {
        v("pos", pos);
        v("gap", gap);
        v("wpos", wpos);
    }

    void Update() override;

private:
    bool m_lookedUp = false;
};

}  // namespace peckish
