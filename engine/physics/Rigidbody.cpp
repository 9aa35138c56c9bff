/*
 * Gives game code a component through which to read and change a physics body. Velocity has two
 * homes: Bullet's body while the solver moves it, and the member fields otherwise; live() picks
 * between them for the getters, setters and Sleep. Forces and explosions are turned into a
 * velocity change and go through SetVelocity. Settings are stored in the fields and announced to
 * the physics world, while pose calls go to the transform. Registration follows OnEnable and
 * OnDisable.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/io/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(Rigidbody);

namespace {

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 Glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

// Frozen axes keep no velocity.
glm::vec3 Free(const glm::vec3& v, int constraints, int xFlag) {
    // The y and z flags are the next two bits after xFlag. With FreezePositionX (2) as xFlag and
    // constraints 10, x (2) and z (8) become zero and y (4) passes.
    return {constraints & xFlag ? 0.0f : v.x, constraints & (xFlag << 1) ? 0.0f : v.y,
            constraints & (xFlag << 2) ? 0.0f : v.z};
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Covers destruction while still registered, which would leave the physics world holding a
    // dangling pointer.
    if (m_physics) m_physics->Unregister(this);
}

// Tests how the Bullet body is set up now, not the requested m_isKinematic.
bool Rigidbody::live() const {
    return m_body && !m_bodyKinematic;
}

glm::vec3 Rigidbody::velocity() const {
    return live() ? Glm(m_body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    glm::vec3 v = Free(velocity, m_constraints, FreezePositionX);
    if (!live()) {
        m_velocity = v;
        return;
    }
    m_body->setLinearVelocity(Bt(v));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    m_body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return live() ? Glm(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    glm::vec3 w = Free(angularVelocity, m_constraints, FreezeRotationX);
    if (!live()) {
        m_angularVelocity = w;
        return;
    }
    m_body->setAngularVelocity(Bt(w));
    m_body->activate(true);
}

void Rigidbody::SettingsChanged() {
    if (m_physics) m_physics->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == m_useGravity) return;
    m_useGravity = useGravity;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == m_isKinematic) return;
    m_isKinematic = kinematic;
    SettingsChanged();
}

void Rigidbody::SetMass(float mass) {
    // Written so that NaN also fails the test and becomes 1e-7.
    m_mass = mass > 1e-7f ? mass : 1e-7f;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    m_drag = std::max(drag, 0.0f);
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    m_angularDrag = std::max(angularDrag, 0.0f);
    SettingsChanged();
}

void Rigidbody::SetConstraints(int constraints) {
    m_constraints = constraints;
    SettingsChanged();
}

void Rigidbody::SetSleepThreshold(float threshold) {
    m_sleepThreshold = std::max(threshold, 0.0f);
    SettingsChanged();
}

glm::vec3 Rigidbody::position() const {
    return transform()->position();
}
void Rigidbody::SetPosition(const glm::vec3& position) {
    transform()->SetPosition(position);
}
glm::quat Rigidbody::rotation() const {
    return transform()->rotation();
}
void Rigidbody::SetRotation(const glm::quat& rotation) {
    transform()->SetRotation(rotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    const float dt = Time::fixedDeltaTime;
    // Fields() exposes m_mass directly, bypassing SetMass's clamp, so the divisor is bounded again
    // here.
    const float mass = std::max(m_mass, 1e-7f);
    glm::vec3 change = force;
    switch (mode) {
        case ForceMode::Force:
            // Force 10 on mass 2 over a 0.02 step adds 0.1 to the velocity.
            change = force / mass * dt;
            break;
        case ForceMode::Acceleration:
            change = force * dt;
            break;
        case ForceMode::Impulse:
            change = force / mass;
            break;
        case ForceMode::VelocityChange:
            break;
    }
    SetVelocity(velocity() + change);
}

void Rigidbody::AddExplosionForce(float strength, const glm::vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    // The body's centre: Bullet's frame once the body is made (a single collider's centre).
    glm::vec3 at = m_body ? Glm(m_body->getWorldTransform().getOrigin()) : position();
    float falloff = 1.0f;
    if (radius > 0) {
        float distance = glm::length(at - centre);
        // Distance 4 in radius 10 leaves a falloff of 0.6; a distance equal to the radius gives no
        // push.
        if (!(distance < radius)) return;
        falloff = 1.0f - distance / radius;
    }
    // Only the direction uses the lowered centre. A body 3 along x from the centre with a modifier
    // of 4 gets (3, 4, 0), so direction (0.6, 0.8, 0).
    glm::vec3 away = at - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    float length = glm::length(away);
    // Coinciding points have no direction to normalise, so the push goes straight up.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * (strength * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    return m_body && !m_body->isActive();
}

void Rigidbody::WakeUp() {
    if (m_body) m_body->activate(true);
}

void Rigidbody::Sleep() {
    if (!live()) return;
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet ignores this request when the body's state is DISABLE_DEACTIVATION; such a body is
    // stopped but stays awake.
    m_body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::OnEnable() {
    if (World* w = world()) w->GetSystem<PhysicsWorld>().Register(this);
}

void Rigidbody::OnDisable() {
    if (m_physics) m_physics->Unregister(this);
}

}  // namespace engine
