// Objects drawn off where they stand: a moved body's subtree, objects that follow it on some axes (a
// follower of a follower too), the camera among them, and interpolation switched off.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFollow.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DrawPoses.h"
#include "engine/scene/World.h"

namespace {

// Stands in for the physics world: draws one object where it is told to.
class Motion final : public engine::WorldSystem {
public:
    explicit Motion(engine::World&) {}
    void CollectDrawPoses(engine::DrawPoses& poses, float) const override {
        if (moved) poses.Set(moved, position, glm::quat(1, 0, 0, 0));
    }
    const engine::Transform* moved = nullptr;
    glm::vec3 position{0.0f};
};

class DrawCorrectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::GameObject* cam = world.CreateObject("Camera");
        cam->transform()->SetPosition({0, 10, -20});
        camera = cam->AddComponent<engine::Camera>();
    }
    engine::GameObject* Cube(const char* name, glm::vec3 at, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = world.CreateObject(name, parent ? parent->transform() : nullptr);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::MeshRenderer>()->SetColor({float(++m_cubes) / 10, 0, 0, 1});
        return go;
    }
    // Where the cube is drawn, found by its colour.
    glm::vec3 DrawnAt(engine::GameObject* cube) {
        const float key = cube->GetComponent<engine::MeshRenderer>()->color().r;
        for (const engine::MeshInstance& i : m_view.instances)
            if (i.color.r == key) return glm::vec3(i.model[3]);
        ADD_FAILURE() << cube->name() << " is not drawn";
        return glm::vec3(0.0f);
    }
    void Draw() {
        renderer().CollectDrawCorrections();
        renderer().BuildView(*camera, {540, 960}, m_view);
    }
    engine::Renderer& renderer() { return world.GetSystem<engine::Renderer>(); }

    engine::World world;
    engine::Camera* camera = nullptr;
    engine::RenderView m_view;

private:
    int m_cubes = 0;
};

TEST_F(DrawCorrectionTest, FollowersAndEverythingUnderAMovedObjectAreDrawnWithIt) {
    engine::GameObject* body = Cube("Body", {0, 10, 0});
    engine::GameObject* wing = Cube("Wing", {1, 10, 0}, body);
    engine::GameObject* beak = Cube("Beak", {3, 10, 2});
    beak->AddComponent<engine::RenderFollow>()->SetTarget(body->transform());
    beak->GetComponent<engine::RenderFollow>()->axes = {0, 1, 1};
    engine::GameObject* still = Cube("Still", {-3, 10, 0});
    auto* cameraFollow = camera->gameObject()->AddComponent<engine::RenderFollow>();
    cameraFollow->SetTarget(beak->transform());
    cameraFollow->axes = {1, 1, 0};
    Motion& motion = world.GetSystem<Motion>();
    motion.moved = body->transform();
    motion.position = {0.5f, 9, -1};  // drawn half a unit right, one down and one nearer

    Draw();
    EXPECT_EQ(DrawnAt(body), glm::vec3(0.5f, 9, -1));
    EXPECT_EQ(DrawnAt(wing), glm::vec3(1.5f, 9, -1));
    EXPECT_EQ(DrawnAt(beak), glm::vec3(3, 9, 1));  // not along x
    EXPECT_EQ(DrawnAt(still), glm::vec3(-3, 10, 0));
    // The camera follows the beak's picture down, and not in depth: the still cube moves up on screen.
    EXPECT_EQ(m_view.cameraPosition, glm::vec3(0, 9, -20));
    EXPECT_EQ(camera->transform()->position(), glm::vec3(0, 10, -20));
    EXPECT_EQ(body->transform()->position(), glm::vec3(0, 10, 0));

    // A follower without a target, and everything with interpolation off, is drawn where it stands.
    cameraFollow->SetTarget(nullptr);
    Draw();
    EXPECT_EQ(m_view.cameraPosition, glm::vec3(0, 10, -20));
    EXPECT_EQ(DrawnAt(beak), glm::vec3(3, 9, 1));
    renderer().SetInterpolation(false);
    Draw();
    EXPECT_EQ(DrawnAt(body), glm::vec3(0, 10, 0));
    EXPECT_EQ(DrawnAt(beak), glm::vec3(3, 10, 2));
    EXPECT_TRUE(renderer().drawCorrections().empty());
}

TEST_F(DrawCorrectionTest, AChildWithAPoseOfItsOwnKeepsIt) {
    engine::GameObject* body = Cube("Body", {0, 10, 0});
    engine::GameObject* rider = Cube("Rider", {0, 12, 0}, body);
    engine::GameObject* hat = Cube("Hat", {0, 13, 0}, rider);
    // The rider is drawn by a follow of the body's picture on y only, while the body moves in x too.
    Motion& motion = world.GetSystem<Motion>();
    motion.moved = body->transform();
    motion.position = {2, 8, 0};
    auto* follow = rider->AddComponent<engine::RenderFollow>();
    follow->SetTarget(body->transform());
    follow->axes = {0, 1, 0};
    Draw();
    EXPECT_EQ(DrawnAt(body), glm::vec3(2, 8, 0));
    EXPECT_EQ(DrawnAt(rider), glm::vec3(0, 10, 0));
    EXPECT_EQ(DrawnAt(hat), glm::vec3(0, 11, 0));
}

}  // namespace
