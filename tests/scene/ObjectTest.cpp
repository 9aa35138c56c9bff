/*
 * Exercises object ids and handles by creating and destroying thousands of plain objects. An id
 * pairs a slot index with a generation: slots are reused, and the generation tells the new
 * occupant from the old.
 */
#include "engine/scene/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

struct Thing : engine::Object {};

// Enough objects to fill several pages of the object table.
constexpr size_t kMany = 5000;

TEST(ObjectTest, EveryLiveObjectResolvesByItsIdAndADeadOneNever) {
    std::vector<std::unique_ptr<Thing>> things;
    std::set<uint32_t> indices;
    for (size_t i = 0; i < kMany; ++i) {
        things.push_back(std::make_unique<Thing>());
        indices.insert(things.back()->id().index);
    }
    EXPECT_EQ(indices.size(), kMany);
    // Index 0 is not handed out, so an id with index 0 can stand for no object.
    EXPECT_EQ(indices.count(0), 0u);
    for (const auto& t : things)
        EXPECT_EQ(engine::Object::Resolve(t->id()), t.get());

    std::vector<engine::Ref<Thing>> refs;
    for (const auto& t : things)
        refs.emplace_back(t.get());
    // Frees every second slot, so that live and freed slots alternate across the table's pages.
    for (size_t i = 0; i < kMany; i += 2)
        things[i].reset();
    for (size_t i = 0; i < kMany; ++i)
        EXPECT_EQ(refs[i].get(), i % 2 ? things[i].get() : nullptr) << i;

    // New objects take the freed slots, yet a handle to the old occupant still reads empty.
    std::vector<std::unique_ptr<Thing>> next;
    for (size_t i = 0; i < kMany / 2; ++i)
        next.push_back(std::make_unique<Thing>());
    // The 2500 new objects must land in exactly the 2500 freed slots, without growing the table.
    std::set<uint32_t> reused;
    for (const auto& t : next)
        reused.insert(t->id().index);
    for (size_t i = 0; i < kMany; i += 2) {
        EXPECT_EQ(reused.count(refs[i].id().index), 1u) << i;
        EXPECT_EQ(refs[i].get(), nullptr) << i;
    }
    for (const auto& t : next)
        EXPECT_EQ(engine::Object::Resolve(t->id()), t.get());
}

TEST(ObjectTest, TheSlotFreedLastIsTakenFirst) {
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    const engine::ObjectId ida = a->id(), idb = b->id();
    // The order matters: b is freed last, so c takes b's slot and d takes a's.
    a.reset();
    b.reset();
    Thing c, d;
    EXPECT_EQ(c.id().index, idb.index);
    EXPECT_EQ(d.id().index, ida.index);
    EXPECT_NE(c.id().generation, idb.generation);
}

TEST(ObjectTest, IdsOutsideTheTableResolveToNothing) {
    // The large indices lie past the allocated pages, so the lookup has to check its range before
    // reading a slot.
    const engine::ObjectId ids[] = {{}, {0, 1}, {0xFFFFFFFFu, 1}, {1u << 30, 7}};
    for (const engine::ObjectId& id : ids)
        EXPECT_EQ(engine::Object::Resolve(id), nullptr) << id.index;
}

}  // namespace
