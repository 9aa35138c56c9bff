// Resumable routines hosted by behaviours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Time.h"
#include "engine/scene/World.h"

namespace {

// Routines append to this list at each stage, and tests count the entries to see how often a
// routine was resumed. Starting a routine runs it up to its first wait; after that, world ticks
// carry it on while its host lives and stays active.
std::vector<std::string> g_log;

engine::Routine Steps() {
    g_log.push_back("begin");
    co_await engine::WaitForNextFrame{};
    g_log.push_back("next frame " + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitForSeconds{0.5f};
    g_log.push_back("after 0.5 s at frame " + std::to_string(engine::Time::frameCount()));
}

// Logs one entry for each time it runs, so the length of the log is the number of resumptions plus
// the start.
engine::Routine Forever() {
    for (;;) {
        g_log.push_back("tick");
        co_await engine::WaitForNextFrame{};
    }
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        g_log.clear();
    }
    // Steps of 1/64 s are exact in binary, so the 0.5 s wait ends on an exact frame with no
    // rounding.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(1.0 / 64.0, 0);
    }
    engine::World world;
};

TEST_F(RoutineTest, StartingRunsToTheFirstWaitThenResumesUnderTheEngine) {
    auto* host = world.CreateObject("Host")->AddComponent<engine::Behaviour>();
    engine::RoutineHandle h = host->StartCoroutine(Steps());
    EXPECT_EQ(g_log, (std::vector<std::string>{"begin"}));
    Frames(1);
    Frames(40);
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[1], "next frame 1");
    // 0.5 s after frame 1 (t = 1/64) is t >= 33/64: frame 33.
    EXPECT_EQ(g_log[2], "after 0.5 s at frame 33");
    EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, StopsWithItsHostAndWhenTheObjectIsDeactivated) {
    engine::GameObject* a = world.CreateObject("A");
    a->AddComponent<engine::Behaviour>()->StartCoroutine(Forever());
    Frames(2);
    // One tick at the start and one for each of the two frames.
    EXPECT_EQ(g_log.size(), 3u);
    world.Destroy(a);
    Frames(3);
    EXPECT_EQ(g_log.size(), 3u);
    engine::GameObject* b = world.CreateObject("B");
    b->AddComponent<engine::Behaviour>()->StartCoroutine(Forever());
    b->SetActive(false);
    Frames(2);
    // The second routine adds only the tick from its start; deactivating the host ends it before
    // the next frame.
    EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineAndEndOfFrame) {
    auto* host = world.CreateObject("Host")->AddComponent<engine::Behaviour>();
    struct Local {
        // The host is passed as a parameter, which the coroutine copies into its own frame, so it
        // stays usable after the first suspension.
        static engine::Routine Outer(engine::Behaviour* host) {
            engine::RoutineHandle inner = host->StartCoroutine(Steps());
            co_await inner;
            g_log.push_back("outer done");
            co_await engine::WaitForEndOfFrame{};
            g_log.push_back("end of frame");
        }
    };
    host->StartCoroutine(Local::Outer(host));
    Frames(40);
    // Three entries from the inner routine, then two from the outer one, which continues only once
    // the inner has finished.
    ASSERT_EQ(g_log.size(), 5u);
    EXPECT_EQ(g_log[3], "outer done");
    EXPECT_EQ(g_log[4], "end of frame");
}

}  // namespace
