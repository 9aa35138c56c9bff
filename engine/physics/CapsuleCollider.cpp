/*
 * Turns a radius, a full height and an axis into a Bullet capsule, with setters that ask for a
 * rebuild only when the value differs.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/physics/ShapeSize.h"
#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == m_height) return;
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction == m_direction) return;
    m_direction = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    const int axis = m_direction >= 0 && m_direction <= 2 ? m_direction : 1;
    // The radius follows the larger scale of the two axes across the capsule: for axis 2 these are
    // components 0 and 1.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = ShapeSize::Clamp(std::abs(m_radius) * across);
    const float length = ShapeSize::Clamp(std::abs(m_height) * scale[axis]);
    // Bullet's capsule height leaves the end caps out: a length of 2 with radius 0.5 gives 1.
    // Without the lower bound a short, wide capsule would get a negative height.
    const float cylinder = std::max(length - 2 * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace engine
