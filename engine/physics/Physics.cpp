/*
 * Forwards static queries and gravity settings to the physics world of the current world. Current
 * looks that up and keeps the result in two globals, which have to be cleared through Forget when
 * the physics world is destroyed.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The last lookup, so that a query does not search the world's systems each time.
const World* g_world = nullptr;
PhysicsWorld* g_physics = nullptr;

}  // namespace

PhysicsWorld* Physics::Current() {
    World* world = World::Current();
    if (!world) return nullptr;
    if (world != g_world || !g_physics) {
        g_physics = &world->GetSystem<PhysicsWorld>();
        g_world = world;
    }
    return g_physics;
}

void Physics::Forget(const PhysicsWorld* physics) {
    // Tearing down some other physics world leaves the cached one in place. If its own entry
    // stayed, a new World at the same address would match g_world and be given a dangling pointer.
    if (g_physics != physics) return;
    g_physics = nullptr;
    g_world = nullptr;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    // With no world running there is no hit, and the hit record is left untouched.
    return physics && physics->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* physics = Current();
    return physics ? physics->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& gravity) {
    // Without a current world the value is dropped, not kept for the next one.
    if (PhysicsWorld* physics = Current()) physics->SetGravity(gravity);
}

}  // namespace engine
