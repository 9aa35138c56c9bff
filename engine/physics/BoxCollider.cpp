/*
 * Builds a Bullet box from the collider's size; setting a different size only asks for the shape
 * to be rebuilt.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/ShapeSize.h"
#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(BoxCollider);

void BoxCollider::SetSize(const glm::vec3& size) {
    if (size == m_size) return;
    m_size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    // btBoxShape takes half extents: an edge of -4 at scale 1 gives 2 before the clamp.
    glm::vec3 half = ShapeSize::Clamp(glm::abs(m_size) * scale * 0.5f);
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

}  // namespace engine
