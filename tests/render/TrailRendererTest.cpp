// Trails: points recorded as the object moves, aged out, and a fresh trail after switching it back on.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"

namespace {

using engine::TrailRenderer;

class TrailRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        bird = world.CreateObject("Bird");
        trail = bird->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    // Moves the bird by `step` each frame.
    void Fly(int frames, glm::vec3 step) {
        for (int i = 0; i < frames; ++i) {
            bird->transform()->Translate(step);
            world.Tick(0.02, 0);
        }
    }
    engine::World world;
    engine::GameObject* bird = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, RecordsMovesLongerThanTheMinimumAndDropsOldPoints) {
    Fly(10, {0, 0.5f, 0});
    EXPECT_EQ(trail->positionCount(), 10);  // one point a frame
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).y, 5, 1e-4);
    Fly(3, {0, 0.01f, 0});  // too short to record
    EXPECT_EQ(trail->positionCount(), 10);
    Fly(40, {0, 0, 0});  // resting: after its time only the bird's own place is left
    EXPECT_EQ(trail->positionCount(), 1);
    Fly(2, {0, 1, 0});
    for (int i = 0; i + 1 < trail->positionCount(); ++i)
        EXPECT_LE(trail->points()[i].time, trail->points()[i + 1].time);
}

TEST_F(TrailRendererTest, SwitchedBackOnItStartsWhereTheObjectIs) {
    Fly(5, {1, 0, 0});
    ASSERT_GT(trail->positionCount(), 2);
    trail->SetEnabled(false);
    EXPECT_EQ(trail->positionCount(), 0);
    Fly(5, {0, 3, 0});
    trail->SetEnabled(true);
    Fly(1, {0, 0, 0});
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_NEAR(trail->GetPosition(0).y, 15, 1e-4);
}

TEST_F(TrailRendererTest, NotEmittingStopsGrowingAndTheRibbonFacesTheCamera) {
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    trail->startWidth = 1;
    trail->endWidth = 0;
    Fly(5, {0, 1, 0});
    engine::RenderView view;
    world.GetSystem<engine::Renderer>().BuildView(*camera, {540, 960}, view);
    ASSERT_EQ(view.ribbons.size(), 1u);
    ASSERT_EQ(view.ribbons[0].count, 6u * 5);  // two triangles between each pair of six points
    // Facing a camera on -z, a vertical trail spreads along x; it is widest at the bird.
    const engine::WorldVertex& head = view.ribbonVertices[view.ribbons[0].first + view.ribbons[0].count - 1];
    EXPECT_NEAR(head.position.z, 0, 1e-4);
    float widest = 0;
    for (uint32_t i = 0; i < view.ribbons[0].count; ++i) {
        const auto& v = view.ribbonVertices[view.ribbons[0].first + i];
        if (v.position.y > 4.9f) widest = std::max(widest, std::abs(v.position.x));
    }
    EXPECT_NEAR(widest, 0.5f, 0.05f);
    trail->emitting = false;
    const int count = trail->positionCount();
    Fly(3, {0, 1, 0});
    EXPECT_LE(trail->positionCount(), count);
}

}  // namespace
