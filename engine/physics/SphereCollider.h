#pragma once
// A sphere collider around `center`. Under a non-uniform scale the largest axis scales the radius.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius);

    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", m_radius);
    }

private:
    float m_radius = 0.5f;
};

}  // namespace engine
