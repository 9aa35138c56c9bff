// The bird at full speed: 250 units a second (5 units a step) against a 0.1-thick floor and thin
// triggers, solid and as a trigger itself, whatever the step's phase against the obstacle.

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr float kSpeed = 250;

class FastBodyTest : public PhysicsTest {
protected:
    engine::GameObject* Bird(float y, float vy, bool trigger = false) {
        engine::GameObject* bird = Ball("Sphere", {0, y, 0});
        Body(bird)->SetUseGravity(false);
        Body(bird)->SetVelocity({0, vy, 0});
        bird->GetComponent<engine::SphereCollider>()->SetIsTrigger(trigger);
        return bird;
    }
};

// Start heights that put the obstacle at different points of a step's 5 units.
const float kPhases[] = {0.0f, 0.37f, 1.11f, 2.5f, 3.9f, 4.73f};

TEST_F(FastBodyTest, StopsOnAThinFloor) {
    for (float phase : kPhases) {
        engine::GameObject* floor = Floor(0.1f);
        Recorder* floorSide = Record(floor);
        engine::GameObject* bird = Bird(40 + phase, -kSpeed);
        Body(bird)->SetUseGravity(true);
        Step(40);
        EXPECT_NEAR(bird->transform()->position().y, 0.5f, 0.1f) << phase;
        EXPECT_NEAR(Body(bird)->velocity().y, 0, 0.5f) << phase;
        EXPECT_EQ(floorSide->Count("Enter:Sphere"), 1) << phase;
        world.DestroyImmediate(bird);
        world.DestroyImmediate(floor);
    }
}

TEST_F(FastBodyTest, BodyOfSeveralPartsStopsOnAThinFloorToo) {
    for (float phase : kPhases) {
        engine::GameObject* floor = Floor(0.1f);
        engine::GameObject* bird = Object("Bird", {0, 40 + phase, 0});
        engine::Rigidbody* body = bird->AddComponent<engine::Rigidbody>();
        body->SetConstraints(engine::FreezeRotation);
        Box("Body", {0, 40 + phase, 0}, {1, 1, 1}, bird);
        Box("Beak", {0, 40 + phase, 0.75f}, {0.3f, 0.3f, 0.5f}, bird);
        body->SetVelocity({0, -kSpeed, 0});
        Step(40);
        EXPECT_NEAR(bird->transform()->position().y, 0.55f, 0.1f) << phase;
        world.DestroyImmediate(bird);
        world.DestroyImmediate(floor);
    }
}

TEST_F(FastBodyTest, EntersAThinTriggerOnceOnTheWayThrough) {
    for (bool birdIsTrigger : {false, true}) {
        for (float phase : kPhases) {
            engine::GameObject* coin = Trigger("Coin", {0, 20, 0}, {2, 0.05f, 2});
            Recorder* coinSide = Record(coin);
            engine::GameObject* bird = Bird(-phase, kSpeed, birdIsTrigger);
            Recorder* birdSide = Record(bird);
            Step(12);
            EXPECT_GT(bird->transform()->position().y, 40) << phase;
            EXPECT_EQ(coinSide->events, (std::vector<std::string>{"Trigger:Sphere"}))
                << phase << (birdIsTrigger ? " (bird a trigger)" : "");
            EXPECT_EQ(birdSide->events, (std::vector<std::string>{"Trigger:Coin"})) << phase;
            world.DestroyImmediate(bird);
            world.DestroyImmediate(coin);
        }
    }
}

TEST_F(FastBodyTest, AsATriggerItPassesThroughSolidsAndReportsThem) {
    for (float phase : kPhases) {
        engine::GameObject* block = Box("Block", {0, 20, 0}, {2, 0.1f, 2});
        Recorder* blockSide = Record(block);
        engine::GameObject* bird = Bird(-phase, kSpeed, true);
        Step(12);
        EXPECT_NEAR(Body(bird)->velocity().y, kSpeed, 1e-3f) << phase;
        EXPECT_EQ(blockSide->events, (std::vector<std::string>{"Trigger:Sphere"})) << phase;
        world.DestroyImmediate(bird);
        world.DestroyImmediate(block);
    }
}

TEST_F(FastBodyTest, StaticBlockMovedByItsTransformCarriesWhatSticksAndStopsWhatFlies) {
    engine::GameObject* block = Box("Block", {0, 10, 0}, {2, 1, 2});
    // The stuck bird: a dynamic body without gravity parented to the block.
    engine::GameObject* stuck = Ball("Stuck", {0, 10, -1.6f});
    stuck->transform()->SetParent(block->transform());
    Body(stuck)->SetUseGravity(false);
    engine::GameObject* flying = Bird(-20, 0);
    flying->transform()->SetPosition({2.5f, -20, 0});  // under where the block will be
    Body(flying)->SetUseGravity(true);
    Recorder* blockSide = Record(block);
    Step();
    // Slid sideways by a tween, 0.1 a step; the flying bird is launched at it from below.
    Body(flying)->SetVelocity({0, 60, 0});
    for (int i = 1; i <= 30; ++i) {
        block->transform()->SetPosition({0.1f * i, 10, 0});
        Step();
    }
    EXPECT_NEAR(stuck->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(stuck->transform()->position().y, 10, 1e-3f);
    EXPECT_LT(flying->transform()->position().y, 9.5f);  // stopped under the block
    EXPECT_EQ(blockSide->Count("Enter:Sphere"), 1);
}

}  // namespace
}  // namespace physics_test
