// Where the physics world asks for its moving bodies to be drawn between fixed steps: frames at 60 Hz
// over steps at 50 Hz, a body placed by code, a resting body.

#include "engine/scene/DrawPoses.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class DrawPoseTest : public PhysicsTest {
protected:
    // One 60 Hz frame; the poses the world gives for it.
    engine::DrawPoses Frame() {
        world.Tick(1.0 / 60.0, 0);
        engine::DrawPoses poses;
        world.CollectDrawPoses(poses);
        return poses;
    }
};

TEST_F(DrawPoseTest, AMovingBodyIsDrawnBetweenItsLastTwoStepsByTheFrameShareOfTheNextStep) {
    engine::GameObject* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetVelocity({0, 30, 0});  // 0.6 units a step, 0.5 a frame
    physics();
    std::vector<float> standing, drawn;
    for (int frame = 1; frame <= 13; ++frame) {
        engine::DrawPoses poses = Frame();
        const float y = ball->transform()->position().y;
        const engine::DrawPoses::Entry* e = poses.Find(ball->transform());
        standing.push_back(y);
        drawn.push_back(e ? e->position.y : y);
        if (e) {
            // Between the step before and the last step, by the share of the next step already run.
            const float share = world.fixedStepFraction();
            EXPECT_NEAR(e->position.y, (y - 0.6f) + 0.6f * share, 1e-4f) << "frame " << frame;
            EXPECT_EQ(e->position.x, 0.0f);
        }
    }
    // The body stands still over a frame without a step; the picture moves every frame, half a
    // unit at a time, one step behind.
    int repeats = 0;
    for (size_t i = 1; i < standing.size(); ++i) {
        repeats += standing[i] == standing[i - 1];
        if (i >= 2) {
            EXPECT_NEAR(drawn[i] - drawn[i - 1], 0.5f, 1e-3f) << "frame " << i + 1;
        }
    }
    EXPECT_EQ(repeats, 2);
}

TEST_F(DrawPoseTest, WhatCodePlacedSinceTheStepAndBodiesAtRestAreDrawnWhereTheyStand) {
    engine::GameObject* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetVelocity({30, 30, 0});
    engine::GameObject* resting = Ball("Resting", {5, 0, 0});
    Body(resting)->SetUseGravity(false);
    Frame();
    Frame();
    // The height set by code is drawn as set; x, which only the step moved, still between steps.
    glm::vec3 p = ball->transform()->position();
    ball->transform()->SetPosition({p.x, 42, p.z});
    engine::DrawPoses poses;
    world.CollectDrawPoses(poses);
    const engine::DrawPoses::Entry* e = poses.Find(ball->transform());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->position.y, 42.0f);
    EXPECT_LT(e->position.x, p.x);
    EXPECT_EQ(poses.Find(resting->transform()), nullptr);
    // Placed by code on every axis: no pose at all; a destroyed body leaves the table.
    ball->transform()->SetPosition({1, 2, 3});
    world.CollectDrawPoses(poses);
    EXPECT_EQ(poses.Find(ball->transform()), nullptr);
    world.DestroyImmediate(ball);
    world.CollectDrawPoses(poses);
    EXPECT_TRUE(poses.empty());
}

}  // namespace
}  // namespace physics_test
