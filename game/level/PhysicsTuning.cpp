/*
 * Pushes the world-wide part of the tuning table into a running world.
 */
#include "game/level/PhysicsTuning.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace peckish {

void PhysicsTuning::Apply(engine::World& world) {
    world.GetSystem<engine::PhysicsWorld>().SetGravity({0.0f, GravityY, 0.0f});
    engine::Layers& layers = world.layers();
    int debris = layers.NameToLayer("Debris");
    int pickup = layers.NameToLayer("Pickup");
    // If either layer is missing the pair is skipped, but gravity is already set.
    if (debris >= 0 && pickup >= 0) layers.SetCollide(debris, pickup, false);
}

}  // namespace peckish
