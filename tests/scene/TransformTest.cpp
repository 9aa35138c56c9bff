// Transforms: the Euler convention, world and local placement, re-parenting.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/World.h"

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(TransformTest, EulerAnglesApplyZThenXThenYAndReadBack) {
    // 90 degrees about y turns +x to -z (left-handed, y up).
    EXPECT_TRUE(Near(engine::EulerToQuat({0, 90, 0}) * glm::vec3(1, 0, 0), {0, 0, -1}));
    // z first, then x: (0, 0, 90) then (90, 0, 0) sends +x to +y and then to +z.
    EXPECT_TRUE(Near(engine::EulerToQuat({90, 0, 90}) * glm::vec3(1, 0, 0), {0, 0, 1}));
    const glm::vec3 cases[] = {{10, 20, 30}, {350, 45, 5}, {0, 180, 0}, {80, 270, 300}, {0, 0, 0}};
    for (const glm::vec3& e : cases) {
        glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(e));
        glm::quat a = engine::EulerToQuat(e), b = engine::EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
        EXPECT_GE(back.x, 0);
        EXPECT_LT(back.y, 360);
    }
    EXPECT_TRUE(Near(engine::QuatToEuler(engine::EulerToQuat({10, 20, 30})), {10, 20, 30}, 1e-3f));
}

TEST(TransformTest, WorldPlacementThroughParentsAndReparenting) {
    engine::World world;
    engine::Transform* parent = world.CreateObject("P")->transform();
    engine::Transform* child = world.CreateObject("C", parent)->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    parent->SetEulerAngles({0, 90, 0});
    child->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(child->position(), {10, 0, -2}));
    uint64_t version = child->worldVersion();
    parent->Translate({0, 5, 0});
    EXPECT_GT(child->worldVersion(), version);  // moved through its parent
    EXPECT_TRUE(Near(child->position(), {10, 5, -2}));
    child->SetPosition({0, 0, 0});
    EXPECT_TRUE(Near(child->position(), {0, 0, 0}));
    // Keeping the world placement while leaving the parent; and not keeping it.
    child->SetParent(nullptr, true);
    EXPECT_TRUE(Near(child->position(), {0, 0, 0}));
    EXPECT_TRUE(Near(child->lossyScale(), {2, 2, 2}));
    child->SetParent(parent, false);
    EXPECT_TRUE(Near(child->localScale(), {2, 2, 2}));
    EXPECT_EQ(parent->childCount(), 1);
    // A parent cannot become its own descendant's child.
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST(TransformTest, SiblingOrderAndPathLookup) {
    engine::World world;
    engine::Transform* root = world.CreateObject("Progress")->transform();
    engine::Transform* a = world.CreateObject("left", root)->transform();
    engine::Transform* b = world.CreateObject("right", root)->transform();
    world.CreateObject("Text", a);
    EXPECT_EQ(root->Find("left/Text")->gameObject()->name(), "Text");
    EXPECT_EQ(root->Find("left/Missing"), nullptr);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    a->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(a->gameObject()->Path(), "Progress/left");
}

}  // namespace
