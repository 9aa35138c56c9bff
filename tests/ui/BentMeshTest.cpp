// A mesh renderer draws its mesh as the object's bend deformers reshape it.

#include <gtest/gtest.h>

#include "engine/anim/BendDeformer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace {

TEST(BentMeshTest, TheDrawnMeshFollowsTheDeformersAndOnlyRemakesOnChange) {
    engine::World world;
    engine::GameObject* rod = world.CreateObject("Rod");
    auto* renderer = rod->AddComponent<engine::MeshRenderer>();
    renderer->SetPrimitive(engine::PrimitiveType::Cylinder);
    // Stops the test here on a null mesh, since rest dereferences it below.
    ASSERT_TRUE(renderer->mesh());
    EXPECT_EQ(renderer->drawnMesh(), renderer->mesh());  // no deformer: the mesh itself

    auto* bend = rod->AddComponent<engine::BendDeformer>();
    bend->SetLimits(-0.5f, 0.5f);
    bend->SetAngle(90);
    const engine::Mesh& rest = *renderer->mesh();
    std::shared_ptr<engine::Mesh> drawn = renderer->drawnMesh();
    ASSERT_NE(drawn, renderer->mesh());
    std::vector<glm::vec3> expected(rest.positions.size());
    // Expected positions come from the deformer's own function, so this checks that the renderer
    // applies it to the rest positions, not that the bend's shape is right.
    engine::BendDeformer::DeformMesh(*rod, rest.positions, expected);
    // Equal sizes keep the indexing in the loop below within both arrays.
    ASSERT_EQ(drawn->positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(glm::distance(drawn->positions[i], expected[i]), 0, 1e-5f);
    EXPECT_EQ(drawn->indices, rest.indices);
    // Compares pointers, not contents: a remade mesh with equal vertices would fail.
    EXPECT_EQ(renderer->drawnMesh().get(), drawn.get());  // unchanged: the same copy

    // Held by value, so the comparison works whether the renderer refills the same mesh or makes
    // another.
    glm::vec3 before = drawn->positions.back();
    bend->SetCentre({0, 0.3f, 0});  // moving the centre moves the bend
    EXPECT_GT(glm::distance(renderer->drawnMesh()->positions.back(), before), 1e-4f);

    // With its only deformer off, the renderer must hand back the shared mesh itself, not an
    // unbent copy.
    bend->SetEnabled(false);
    EXPECT_EQ(renderer->drawnMesh(), renderer->mesh());
}

}  // namespace
