#pragma once
// Draws its object, and everything under it, as far off where it stands as `target` is drawn off
// where the target stands, along the world axes `axes` selects (1 on, 0 off). Code that places an
// object at a moving body's position every frame (a camera that follows the bird, the bird's beak
// following its body) puts one on it, so that the picture of the two moves together between the
// body's physics steps. It changes no transform: only the picture is moved. An empty target draws
// the object where it stands.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Transform;

class RenderFollow final : public Component {
public:
    Ref<Transform> target;
    glm::vec3 axes{1, 1, 1};

    void SetTarget(Transform* t) { target = Ref<Transform>(t); }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("axes", axes);
    }
};

}  // namespace engine
