/*
 * Builds the Bullet sphere from the radius and the object's scale, and reports a shape change only
 * when the radius differs.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/physics/ShapeSize.h"
#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(SphereCollider);

void SphereCollider::SetRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
    float largest = std::max({scale.x, scale.y, scale.z});
    // Only the radius loses its sign: -0.5 under scale (1, 3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(ShapeSize::Clamp(std::abs(m_radius) * largest));
}

}  // namespace engine
