#pragma once
// Base of the shapes that take part in physics (BoxCollider, SphereCollider, CapsuleCollider).
//
// A collider belongs to the nearest rigid body on its object or an ancestor, as one part of that
// body's compound shape; with no rigid body above it, it is static and follows its transform (a
// block moved by a tween carries what is parented to it and stops what flies into it). Its object's
// layer filters what it touches (the pair matrix, Layers::Collide) and which ray casts see it. The
// object's lossy scale scales the shape. A trigger reports what enters it and stops nothing.
//
// Creating one is cheap: the physics engine's objects are made at the next step or query.

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger() const { return m_isTrigger; }
    // Takes effect at the next step or query, also while touching (which then counts as entering).
    void SetIsTrigger(bool trigger);
    // Centre of the shape in the object's local space.
    glm::vec3 center() const { return m_center; }
    void SetCenter(const glm::vec3& center);

    // The rigid body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine side: the shape in the collider's own frame (its centre at the origin), sized for
    // an object of lossy scale `scale` (absolute values).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;

protected:
    Collider() = default;
    // Geometry edited: the shape is rebuilt at the next step or query.
    void ShapeChanged();
    template <class V>
    void ColliderFields(V& v) {
        v("isTrigger", m_isTrigger);
        v("center", m_center);
    }

    glm::vec3 m_center{0.0f};
    bool m_isTrigger = false;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_physics = nullptr;  // set while registered
    int m_slot = -1;                    // index among the physics world's colliders
};

}  // namespace engine
