#pragma once
// Scene queries on the physics world of the running world (World::Current()), and the ray-cast hit
// record. PhysicsWorld offers the same calls on a given world.

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

#include "engine/scene/Layers.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

struct RaycastHit {
    glm::vec3 point{0.0f};   // world position where the ray meets the collider
    glm::vec3 normal{0.0f};  // unit surface normal there, facing the ray's origin side
    float distance = 0;      // from the ray's origin to the point
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the rigid body the collider belongs to, or null
    Transform* transform = nullptr;  // the collider's own transform
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);

    // The nearest collider on a layer of `layerMask` that the ray from `origin` along `direction`
    // (any length but zero) meets within `maxDistance`. Triggers are hit unless told otherwise; a
    // collider that contains the origin is not hit; colliders of objects marked for destruction are
    // skipped, and colliders made or moved earlier in the frame are seen where the code left them.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // World gravity in units per second squared; (0, -9.81, 0) by default.
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    // The physics world of World::Current(), made on first use; null when no world is running.
    static PhysicsWorld* Current();

private:
    friend class PhysicsWorld;
    static void Forget(const PhysicsWorld* physics);
};

}  // namespace engine
