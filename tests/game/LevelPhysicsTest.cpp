// The physics tuning: launches of the bird rise as high and peak as late as the tuning table says.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "game/level/PhysicsTuning.h"

namespace peckish {
namespace {

struct Apex {
    float height = 0;
    float seconds = 0;
};

// A bird made from the tuning, launched from rest by a velocity change straight up.
Apex Launch(float speed) {
    engine::Time::Reset();
    engine::World world;
    PhysicsTuning::Apply(world);
    engine::GameObject* bird = world.CreateObject("Sphere");
    bird->transform()->SetPosition(PhysicsTuning::BallStart);
    bird->AddComponent<engine::SphereCollider>()->SetRadius(PhysicsTuning::BallRadius);
    auto* body = bird->AddComponent<engine::Rigidbody>();
    body->SetMass(PhysicsTuning::BallMass);
    body->SetDrag(PhysicsTuning::BallDrag);
    body->SetAngularDrag(PhysicsTuning::BallAngularDrag);
    body->SetSleepThreshold(PhysicsTuning::BallSleepThreshold);
    body->AddForce({0, speed, 0}, engine::ForceMode::VelocityChange);
    Apex apex;
    for (int step = 1; step <= 1000; ++step) {
        world.Tick(engine::Time::fixedDeltaTime, 0);
        float rise = body->position().y - PhysicsTuning::BallStart.y;
        if (rise < apex.height) break;
        apex = {rise, static_cast<float>(step) * engine::Time::fixedDeltaTime};
    }
    return apex;
}

TEST(LevelPhysics, LaunchesPeakWhereTheTuningSays) {
    engine::Log::SetEcho(false);
    for (const LaunchApex& expected : PhysicsTuning::LaunchApexes) {
        Apex apex = Launch(expected.speed);
        SCOPED_TRACE(expected.speed);
        EXPECT_NEAR(apex.height, expected.height, expected.height * 0.02f + 0.05f);
        EXPECT_NEAR(apex.seconds, expected.seconds, engine::Time::fixedDeltaTime);
    }
}

}  // namespace
}  // namespace peckish
