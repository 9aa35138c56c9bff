#pragma once
// A world's physics (made with world.GetSystem<PhysicsWorld>()): the rigid bodies and colliders of
// its active objects, stepped at the fixed step, with contact and trigger callbacks and ray casts.
//
// Callbacks. After each fixed step the touches that began or went on in that step are collected and
// then delivered from that copy, so a handler may destroy or deactivate what it touched. A touch is
// a pair of colliders:
//   - two solid colliders: OnCollisionEnter in the first step they touch, then OnCollisionStay in
//     every later step while they touch and a body of theirs is awake (a pair whose bodies sleep
//     keeps touching, silently). It needs a dynamic (not kinematic) rigid body on at least one side;
//   - a trigger and any collider: OnTriggerEnter(the other collider) once when they start to
//     overlap, and again only after they have parted. It needs a rigid body (dynamic or kinematic)
//     on at least one side.
// Two static colliders, or colliders of one rigid body, report nothing; neither do layers that the
// pair matrix (Layers::Collide) keeps apart. Two colliders entering one trigger in one step are two
// touches and two calls.
//
// Routing. Each side of a touch is told about the other side: first the behaviours on the side's
// collider's object, then, when that collider belongs to a rigid body on an ancestor, the behaviours
// on the rigid body's object. Collision::collider, gameObject and transform name the other side's
// collider and its own object; Collision::rigidbody is that collider's body. The two sides of a
// touch, and the touches of one step, come in no promised order.
//
// Skipping. Before each call the engine looks again: the call is skipped when either collider has
// been disabled, or its object deactivated or marked for destruction, by a handler earlier in the
// same delivery (the call before included), and so is a call to a behaviour that is no longer active
// and enabled. A side with no behaviours when the step ends is not told at all.
//
// Sync. Before every step and query the physics world takes the scene as the code left it:
// colliders and bodies made or enabled since, transforms written (also through a parent), layers
// changed, trigger and enabled flags and shapes changed; objects marked for destruction leave at
// once. Inactive objects and disabled components are not in it.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of Time::fixedDeltaTime (the world's frame loop calls it), then the callbacks.
    void FixedStep(float dt) override;
    // Brings the physics world up to the scene (see Sync above); steps and queries do it themselves.
    void Sync();
    // Part of World::Validate: colliders and bodies registered here and the physics engine's objects
    // pointing at each other, each collider's body its nearest one once synced, no touch left on a
    // freed object.
    void Validate(std::vector<std::string>& problems) const override;

    // See Physics::Raycast.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = Physics::Infinity, uint32_t layerMask = Physics::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Physics::Infinity,
                 uint32_t layerMask = Physics::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // Registered colliders and bodies (enabled, on active objects).
    size_t colliderCount() const;
    size_t bodyCount() const;

    // The physics engine's world underneath, for benchmarks that compare against it.
    btDiscreteDynamicsWorld* bulletWorld() const;

    // Engine side, called by the components.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void ColliderChanged(Collider* collider, bool shape);
    Rigidbody* OwnerOf(const Collider* collider) const;
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    void BodySettingsChanged(Rigidbody* body);

    struct State;

private:
    std::unique_ptr<State> m;
};

}  // namespace engine
