#pragma once
// A body moved by the physics engine (dynamic) or by its transform (kinematic). The colliders on its
// object and on descendants without a rigid body of their own form its shape.
//
// A dynamic body writes its pose back to its transform after each fixed step; a transform written by
// code, or moved through its parent, moves the body there before the next step or query, keeping its
// velocity. A kinematic body follows its transform, and the displacement over a step is its velocity
// for what it pushes or carries. Velocities and velocity changes given to a kinematic body are kept
// and take effect when it becomes dynamic. The body's frame is its transform's, except that a body
// with a single solid collider turns about that collider's centre.
//
// Fast dynamic bodies are swept over each step: a small body (the bird, a sphere of radius 0.5 at 5
// units a step) neither passes through a thin solid nor misses a thin trigger, also while it is a
// trigger itself. A kinematic body is not swept: it is wherever its transform puts it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;

// How AddForce reads its vector.
enum class ForceMode {
    Force,          // mass x distance / time^2, over one fixed step
    Acceleration,   // distance / time^2, over one fixed step, whatever the mass
    Impulse,        // mass x distance / time, at once
    VelocityChange  // distance / time, at once, whatever the mass
};

// Axes the solver may not move or turn the body along (world axes); flags, combined with |.
enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody final : public Component {
public:
    // Units per second, world space.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    float mass() const { return m_mass; }
    void SetMass(float mass);  // clamped to at least 1e-7
    // Drag: each fixed step divides the velocity by (1 + drag x step); 0 for none.
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float angularDrag);
    int constraints() const { return m_constraints; }
    void SetConstraints(int constraints);
    // Speed (units or radians per second) below which the body may fall asleep after a while; 0
    // keeps it awake. Asleep, it costs nothing and reports no OnCollisionStay.
    float sleepThreshold() const { return m_sleepThreshold; }
    void SetSleepThreshold(float threshold);

    // The body's pose is its transform's world pose (written back after each step).
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // A push away from `centre` that falls off linearly with the body's distance from it, to zero at
    // `radius` and beyond (a radius of 0 or less pushes with full strength at any distance). The
    // direction is taken from a centre moved down by `upwardsModifier`, which lifts the push. The
    // default mode is a velocity change of `strength` units per second at the centre.
    void AddExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::VelocityChange);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    ~Rigidbody() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("mass", m_mass);
        v("drag", m_drag);
        v("angularDrag", m_angularDrag);
        v("useGravity", m_useGravity);
        v("isKinematic", m_isKinematic);
        v("constraints", m_constraints);
        v("sleepThreshold", m_sleepThreshold);
    }

private:
    friend class PhysicsWorld;
    // The body exists and the solver moves it: velocities live in the physics engine.
    bool live() const;
    void SettingsChanged();

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    int m_constraints = None;
    float m_sleepThreshold = 0.1f;

    // Kept while the body is not yet made or kinematic.
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};

    PhysicsWorld* m_physics = nullptr;  // set while registered
    int m_slot = -1;                    // index among the physics world's bodies
    btRigidBody* m_body = nullptr;      // made at the first step or query after registering
    bool m_bodyKinematic = false;       // how m_body is set up now
};

}  // namespace engine
