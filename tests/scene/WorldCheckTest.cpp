// The world's check of its invariants: a sound world passes, and each kind of damage is named. (Every
// test runs the check after each of its frames too: tests/support/TestMain.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

// Breaks a world's bookkeeping the way a fault in the engine would.
struct WorldTamper {
    // What a frame that never closed its update list's gaps leaves behind.
    static void LeaveGap(World& w) { w.m_behaviours.push_back(nullptr); }
    // The behaviour must still be in the list, since the result of the search is written through
    // without a check. The slot is emptied rather than erased, so the entries behind it keep their
    // places and only this one is wrong.
    static void Unlist(World& w, Behaviour* b) {
        *std::find(w.m_behaviours.begin(), w.m_behaviours.end(), b) = nullptr;
        ++w.m_newGaps;  // a gap of this frame: only the missing entry is wrong
    }
    // Takes out only the list entry; the object itself stays in the world, where the check can
    // still come across it.
    static void DropRoot(World& w, GameObject* root) { std::erase(w.m_roots, root); }
    static void ListRootTwice(World& w, GameObject* root) { w.m_roots.push_back(root); }
    static void ForgetPendingStarts(World& w) { w.m_pendingStart.clear(); }
    // Needs at least two objects in the world: with one, front and back are the same entry and
    // nothing is damaged.
    static void SwapObjects(World& w) { std::swap(w.m_objects.front(), w.m_objects.back()); }
};

namespace {

// Overrides nothing, so a tick runs no code of the test's own and only the world's bookkeeping is
// exercised.
struct Plain : Behaviour {};
ENGINE_COMPONENT(Plain);

// One matching problem is enough and the others are ignored, because a single kind of damage may
// well be reported in more than one way.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

TEST(WorldCheckTest, ASoundWorldPassesThroughItsWholeLifecycle) {
    Log::SetEcho(false);
    Time::Reset();
    World world;
    GameObject* parent = world.CreateObject("Parent");
    parent->AddComponent<Plain>();
    GameObject* child = world.CreateObject("Child", parent->transform());
    child->AddComponent<Plain>();
    world.Instantiate(*parent);
    // The check runs at three points where the bookkeeping differs: before the first tick, between
    // changes and the next tick, and after that tick.
    EXPECT_TRUE(world.Validate().empty()) << Joined(world.Validate());  // before any Start
    world.Tick(1.0 / 60, 0);
    // Detached before the parent is switched off, so the child is a root of its own by then and
    // not part of an inactive branch.
    child->transform()->SetParent(nullptr);
    parent->SetActive(false);
    world.CreateObject("Late", parent->transform())->AddComponent<Plain>();  // waits for its Start
    // Destroyed between two ticks, so the world has to be sound both right after the call and once
    // the next tick has run.
    world.Destroy(child);
    EXPECT_TRUE(world.Validate().empty()) << Joined(world.Validate());
    world.Tick(1.0 / 60, 0);
    EXPECT_TRUE(world.Validate().empty()) << Joined(world.Validate());
}

TEST(WorldCheckTest, EachKindOfDamageIsNamed) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject* root, Behaviour* behaviour)> damage;
        const char* expected;
    };
    // The expected texts rest on the world built in the loop below. It holds two behaviours,
    // Root's and Child's, so one extra null makes 3 slots with 1 gap; and as LeaveGap does not
    // raise the count of new gaps, that gap counts as one from an earlier frame.
    const std::vector<Case> cases = {
        {"a gap from an earlier frame", [](World& w, GameObject*, Behaviour*) { WorldTamper::LeaveGap(w); },
         "1 of its 3 slots are gaps left by behaviours destroyed in an earlier frame"},
        {"a behaviour out of the update list",
         [](World& w, GameObject*, Behaviour* b) { WorldTamper::Unlist(w, b); },
         "\"Root\"'s Plain is not at the slot it knows"},
        {"a root that is not listed",
         [](World& w, GameObject* root, Behaviour*) { WorldTamper::DropRoot(w, root); },
         "\"Root\": not reached from the roots (it is not among the roots)"},
        {"a root listed twice",
         [](World& w, GameObject* root, Behaviour*) { WorldTamper::ListRootTwice(w, root); },
         "\"Root\": listed more than once"},
        {"a lost start list",
         [](World& w, GameObject* root, Behaviour*) {
             // The object has to be made here, after the loop's tick, so that its behaviour still
             // waits for Start when the list is cleared.
             w.CreateObject("Late", root->transform())->AddComponent<Plain>();
             WorldTamper::ForgetPendingStarts(w);
         },
         "\"Root/Late\"'s Plain is enabled and waits for Start but is not listed"},
        {"objects out of place", [](World& w, GameObject*, Behaviour*) { WorldTamper::SwapObjects(w); },
         "its place in the object list says"},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no damage carries over into the next one.
        World world;
        GameObject* root = world.CreateObject("Root");
        Behaviour* behaviour = root->AddComponent<Plain>();
        world.CreateObject("Child", root->transform())->AddComponent<Plain>();
        world.Tick(1.0 / 60, 0);
        // Shows that the problems found below come from the damage alone. A failure here ends the
        // whole test, not just this case.
        ASSERT_TRUE(world.Validate().empty());
        c.damage(world, root, behaviour);
        const std::vector<std::string> problems = world.Validate();
        EXPECT_TRUE(Mentions(problems, c.expected)) << Joined(problems);
    }
}

}  // namespace
}  // namespace engine
