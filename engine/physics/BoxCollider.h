#pragma once
// A box collider: `size` is the full edge length along each local axis, around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    glm::vec3 size() const { return m_size; }
    void SetSize(const glm::vec3& size);

    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("size", m_size);
    }

private:
    glm::vec3 m_size{1.0f};
};

}  // namespace engine
