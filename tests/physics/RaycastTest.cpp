// Ray casts: the nearest hit, masks, distance limits and triggers, and a scene seen as the code left
// it within the same frame.

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        wood = AddLayer(10, "Wood");
        stone = AddLayer(11, "Stone");
    }
    engine::GameObject* Wall(const std::string& name, float z, int layer) {
        engine::GameObject* go = Box(name, {0, 0, z}, {2, 2, 1});
        go->SetLayer(layer);
        return go;
    }
    uint32_t Mask(std::initializer_list<std::string_view> names) {
        return engine::Layers::Project().GetMask(names);
    }

    int wood = 0;
    int stone = 0;
};

TEST_F(RaycastTest, NearestHitWithinMaskDistanceAndTriggerChoice) {
    Wall("Near", 5, stone);
    Wall("Far", 10, wood);
    engine::GameObject* ring = Trigger("Ring", {0, 0, 2}, {2, 2, 0.1f});
    ring->SetLayer(wood);
    Wall("Ignored", 1, engine::Layers::IgnoreRaycast);
    struct Case {
        const char* what;
        float maxDistance;
        uint32_t mask;
        engine::QueryTriggerInteraction triggers;
        const char* expect;  // name of the object hit, or null for no hit
        float distance;
    };
    using Q = engine::QueryTriggerInteraction;
    const float inf = engine::Physics::Infinity;
    const Case cases[] = {
        {"nearest, trigger included", inf, engine::Physics::DefaultRaycastLayers, Q::Collide, "Ring", 1.95f},
        {"triggers left out", inf, engine::Physics::DefaultRaycastLayers, Q::Ignore, "Near", 4.5f},
        {"every layer", inf, engine::Physics::AllLayers, Q::Collide, "Ignored", 0.5f},
        {"mask skips the nearer", inf, Mask({"Wood"}), Q::Ignore, "Far", 9.5f},
        {"mask of both", inf, Mask({"Wood", "Stone"}), Q::Ignore, "Near", 4.5f},
        {"short of the wall", 4.4f, Mask({"Stone"}), Q::Collide, nullptr, 0},
        {"just reaching it", 4.6f, Mask({"Stone"}), Q::Collide, "Near", 4.5f},
        {"empty mask", inf, 0, Q::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        engine::RaycastHit hit;
        bool found = physics().Raycast({0, 0, 0}, {0, 0, 3}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expect != nullptr) << c.what;
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expect) << c.what;
        EXPECT_EQ(hit.transform, hit.collider->transform()) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f) << c.what;
    }
    // The static entry point uses the running world.
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 6.0f, Mask({"Stone"})));
    // Degenerate rays find nothing.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, std::nanf("")));
    EXPECT_FALSE(physics().Raycast({0, std::nanf(""), 0}, {0, 0, 1}));
    // A ray from inside a collider does not hit it; away from everything it hits nothing.
    EXPECT_EQ(physics().Raycast({0, 0, 10}, {0, 0, 1}), false);
    EXPECT_FALSE(physics().Raycast({0, 50, 0}, {0, 1, 0}));
}

TEST_F(RaycastTest, SeesCollidersMadeMovedAndDestroyedEarlierInTheFrame) {
    engine::GameObject* level = Object("Level", {0, 0, 0});
    engine::GameObject* old = Box("Old", {0, 0, 5}, {2, 2, 1}, level);
    old->SetLayer(wood);
    Step();
    // A level rebuild in one call: the old level marked for destruction, the new one built and a
    // ray cast to find the start block, all before any step.
    for (engine::Transform* child : level->transform()->children())
        world.Destroy(child->gameObject());
    engine::GameObject* start = Box("Start", {0, 0, 8}, {2, 2, 1}, level);
    start->SetLayer(wood);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::Physics::Infinity, Mask({"Wood"})));
    EXPECT_EQ(hit.collider->gameObject(), start);

    start->transform()->SetPosition({0, 0, 3});  // written by code
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    level->transform()->SetPosition({0, 0, 4});  // moved through its parent
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    level->transform()->SetLocalScale({1, 1, 2});  // scaled through its parent
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4 + 6 - 1, 1e-4f);
    start->SetLayer(stone);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, engine::Physics::Infinity, Mask({"Wood"})));
    start->GetComponent<engine::BoxCollider>()->SetSize({2, 2, 3});
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 10 - 3, 1e-4f);
    world.Destroy(start);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    Step();
    EXPECT_EQ(physics().colliderCount(), 0u);
}

TEST_F(RaycastTest, HitOnAPartOfABodyNamesThePartAndTheBody) {
    engine::GameObject* crate = Object("Crate", {0, 0, 6});
    engine::Rigidbody* body = crate->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    engine::GameObject* lid = Box("Lid", {0, 1, 6}, {2, 0.5f, 2}, crate);
    engine::GameObject* side = Box("Side", {0, 0, 5}, {2, 1, 0.2f}, crate);
    side->SetLayer(stone);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), lid);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, lid->transform());
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), side);
    EXPECT_NEAR(hit.distance, 4.9f, 1e-4f);
    // A mask that leaves out one part finds the other behind it, or nothing.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, engine::Physics::Infinity, Mask({"Wood"})));
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit, engine::Physics::Infinity, 1u << 0));
    EXPECT_EQ(hit.collider->gameObject(), lid);
}

}  // namespace
}  // namespace physics_test
