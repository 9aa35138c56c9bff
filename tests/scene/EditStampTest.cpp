// The scene's edit stamp, which caches of placement (physics) compare to skip their walks.

#include <gtest/gtest.h>

#include <functional>

#include "engine/io/Log.h"
#include "engine/scene/World.h"

namespace {

// Applies a table of edits to a parent and its child and checks, for each one, whether the static
// edit stamp changed. Only the fact of a change is compared, not its size. Two checks of the
// default layer collision masks close the test.
TEST(EditStampTest, MovesWithPlacementLayerAndDestroyMarksOnly) {
    engine::Log::SetEcho(false);
    engine::World world;
    engine::GameObject* parent = world.CreateObject("Parent");
    engine::GameObject* child = world.CreateObject("Child", parent->transform());
    struct Case {
        const char* edit;
        std::function<void()> apply;
        bool moves;
    };
    // The rows run in order on the same two objects and build on each other: setting layer 4 again
    // leaves the stamp alone only because the row before it already set that layer.
    const Case cases[] = {
        {"parent moved",
         [&] {
             parent->transform()->SetPosition({1, 2, 3});
         },
         true},
        {"child scaled",
         [&] {
             child->transform()->SetLocalScale({2, 2, 2});
         },
         true},
        {"re-parented", [&] { child->transform()->SetParent(nullptr); }, true},
        {"layer changed", [&] { child->SetLayer(4); }, true},
        {"same layer again", [&] { child->SetLayer(4); }, false},
        {"renamed", [&] { child->SetName("Other"); }, false},
        {"marked for destruction", [&] { world.Destroy(child); }, true},
    };
    for (const Case& c : cases) {
        uint64_t before = engine::GameObject::editStamp();
        c.apply();
        EXPECT_EQ(engine::GameObject::editStamp() != before, c.moves) << c.edit;
    }
    EXPECT_EQ(engine::Layers::Project().CollisionMask(3), 0xFFFFFFFFu);
    // Masks are 32 bits wide, so layers run from 0 to 31; 32 is just past the end and gives an
    // empty mask.
    EXPECT_EQ(engine::Layers::Project().CollisionMask(32), 0u);
}

}  // namespace
