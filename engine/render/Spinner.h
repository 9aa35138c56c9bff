#pragma once
// Turns its object at a constant rate: degrees per second about its local x, y and z axes (show
// pieces, and the render demo's orbiting trail).

#include <glm/glm.hpp>

#include "engine/scene/Behaviour.h"

namespace engine {

class Spinner final : public Behaviour {
public:
    glm::vec3 degreesPerSecond{0, 90, 0};

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("degreesPerSecond", degreesPerSecond);
    }
};

}  // namespace engine
