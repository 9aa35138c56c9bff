#pragma once
// A capsule collider around `center`: a cylinder with hemispherical ends along the local axis
// `direction` (0 x, 1 y, 2 z). `height` is the full length, ends included; a height below twice the
// radius gives a sphere.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    float height() const { return m_height; }
    void SetHeight(float height);
    int direction() const { return m_direction; }
    void SetDirection(int direction);  // values outside 0..2 are taken as 1 (y)

    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", m_radius);
        v("height", m_height);
        v("direction", m_direction);
    }

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

}  // namespace engine
