/*
 * Ties a collider to the physics world: enabling registers it, disabling or destroying takes it
 * out, and edits in between mark it as changed. m_physics is set only while registered, so an edit
 * made outside that time just stores the value.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Collider::~Collider() {
    if (m_physics) m_physics->Unregister(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    if (m_physics) m_physics->ColliderChanged(this, false);
}

void Collider::SetCenter(const glm::vec3& center) {
    if (center == m_center) return;
    m_center = center;
    // A new centre moves the shape without altering it, as MakeShape builds it around its own
    // origin, hence false.
    if (m_physics) m_physics->ColliderChanged(this, false);
}

void Collider::ShapeChanged() {
    if (m_physics) m_physics->ColliderChanged(this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (m_physics) return m_physics->OwnerOf(this);
    for (const Transform* t = transform(); t; t = t->parent()) {
        // A disabled body is passed over and the search goes on with the parents.
        if (auto* body = t->gameObject()->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled())
            return body;
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (World* w = world()) w->GetSystem<PhysicsWorld>().Register(this);
}

void Collider::OnDisable() {
    if (m_physics) m_physics->Unregister(this);
}

}  // namespace engine
