// The scheduler's order, duplicate and re-arming rules, and the routine host.

#include <gtest/gtest.h>

#include "engine/io/Time.h"
#include "engine/scene/World.h"
#include "game/services/CoroutineManager.h"
#include "game/services/Scheduler.h"

namespace peckish {
namespace {

// Steps a private scheduler one tick at a time and compares the calls it makes with an expected
// log. Both targets write to the same log, so its order is the firing order across them. Some
// callbacks add or remove timers while the scheduler is calling them, through a pointer that SetUp
// fills in before a test registers anything. The last test leaves the scheduler aside and checks
// that a destroyed routine host is replaced on the next request.
struct Target {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Scheduler* s = nullptr;
    void A() { log->push_back(name + ".A"); }
    void B() { log->push_back(name + ".B"); }
    void C() { log->push_back(name + ".C"); }
    void Frame() { log->push_back(name + ".Frame"); }
    void RegisterZero() {
        log->push_back(name + ".RegisterZero");
        s->AddTimer(0, false, OnScheduler::Bind<&Target::A>(this));
    }
    // Banner25 and Banner5 arm each other with one-shot timers, so exactly one entry is pending
    // between ticks while the chain runs.
    void Banner25() {
        log->push_back("25");
        s->AddTimer(5, false, OnScheduler::Bind<&Target::Banner5>(this));
    }
    void Banner5() {
        log->push_back("5");
        s->AddTimer(25, false, OnScheduler::Bind<&Target::Banner25>(this));
    }
    void RemoveSelf() {
        log->push_back(name + ".RemoveSelf");
        // A newly bound delegate equals the registered one when method and object match, so no
        // handle has to be kept for the removal.
        s->RemoveTimer(OnScheduler::Bind<&Target::RemoveSelf>(this));
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        s.Reset();
        t.log = &log;
        t.name = "t";
        t.s = &s;
        u.log = &log;
        u.name = "u";
        u.s = &s;
    }
    // One frame of game clock, then a tick (as the game controller does).
    void Tick(double dt = 1.0 / 60.0) {
        // The clock moves before the update, so a 0.01 s timer is already due in the first default
        // tick of about 0.0167 s.
        engine::Time::BeginFrame(dt, 0);
        s.Update();
    }
    Scheduler s;
    Target t, u;
    std::vector<std::string> log;
};

TEST_F(SchedulerTest, DuplicateTimersAndRemovalByEquality) {
    s.AddTimer(1, false, OnScheduler::Bind<&Target::A>(&t));
    s.AddTimer(1, false, OnScheduler::Bind<&Target::A>(&t));
    EXPECT_EQ(s.timerCount(), 1u);
    EXPECT_EQ(s.lastAllotID(), 1u);  // the refused one got no id
    // A different delay or looping flag makes a separate entry, even for the same callback.
    s.AddTimer(2, false, OnScheduler::Bind<&Target::A>(&t));
    s.AddTimer(1, true, OnScheduler::Bind<&Target::A>(&t));
    EXPECT_EQ(s.timerCount(), 3u);
    s.RemoveTimer(OnScheduler::Bind<&Target::A>(&t));  // only the oldest
    EXPECT_EQ(s.timerCount(), 2u);
    EXPECT_TRUE(s.IsAddTimer(2, false, OnScheduler::Bind<&Target::A>(&t)));
    EXPECT_FALSE(s.IsAddTimer(1, false, OnScheduler::Bind<&Target::A>(&t)));
    s.RemoveTimer(OnScheduler::Bind<&Target::B>(&t));  // not registered: nothing
    s.RemoveTimer(OnScheduler::Bind<&Target::A>(&u));
    s.RemoveTimer(OnScheduler());
    // Frame entries are kept apart from timers: removing a frame entry with a timer's callback
    // leaves the timers alone.
    s.RemoveFrame(OnScheduler::Bind<&Target::A>(&t));
    EXPECT_EQ(s.timerCount(), 2u);
}

TEST_F(SchedulerTest, DueEntriesFireNewestFirstFramesBeforeTimers) {
    s.AddTimer(0.01f, false, OnScheduler::Bind<&Target::A>(&t));
    s.AddTimer(0.01f, false, OnScheduler::Bind<&Target::B>(&t));
    s.AddTimer(0.01f, false, OnScheduler::Bind<&Target::C>(&t));
    s.AddFrame(1, false, OnScheduler::Bind<&Target::Frame>(&t));
    s.AddUpdator(OnScheduler::Bind<&Target::A>(&u));
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"t.Frame", "t.C", "t.B", "t.A", "u.A"}));
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST_F(SchedulerTest, FrameEntriesFireInTheKthTick) {
    s.AddFrame(0, false, OnScheduler::Bind<&Target::A>(&t));
    // Counts 0 and 1 both fire in the first tick, and the newer entry B goes first.
    s.AddFrame(1, false, OnScheduler::Bind<&Target::B>(&t));
    s.AddFrame(3, true, OnScheduler::Bind<&Target::C>(&t));
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"t.B", "t.A"}));
    log.clear();
    for (int i = 0; i < 6; ++i)
        Tick();  // ticks 2..7: C at 3 and 6
    EXPECT_EQ(log, (std::vector<std::string>{"t.C", "t.C"}));
}

TEST_F(SchedulerTest, LoopingTimerCatchesUpOncePerTickAtThirtyFps) {
    s.AddTimer(0.02f, true, OnScheduler::Bind<&Target::A>(&t));
    // Thirty ticks cover one second, in which a 0.02 s period elapses 50 times, yet the callback
    // runs 30 times.
    for (int i = 0; i < 30; ++i)
        Tick(1.0 / 30.0);
    EXPECT_EQ(log.size(), 30u);  // never twice in one tick, every tick while behind
}

TEST_F(SchedulerTest, TimerRegisteredInACallbackWaitsForTheNextTick) {
    s.AddTimer(0, false, OnScheduler::Bind<&Target::RegisterZero>(&t));
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"t.RegisterZero"}));
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"t.RegisterZero", "t.A"}));
}

TEST_F(SchedulerTest, BannerChainAlternatesWithOneEntryBetweenTicks) {
    s.AddTimer(25, false, OnScheduler::Bind<&Target::Banner25>(&t));
    // The 65 simulated seconds see the banners at about 25, 30, 55 and 60 s; the next would come
    // at about 85 s.
    for (int i = 0; i < 60 * 65; ++i) {
        Tick();
        ASSERT_EQ(s.timerCount(), 1u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"25", "5", "25", "5"}));
}

TEST_F(SchedulerTest, LoopingTimerRemovingItselfStillLetsOlderDueTimersFire) {
    s.AddTimer(0.01f, false, OnScheduler::Bind<&Target::A>(&u));
    // Registered last, this timer fires first and removes itself in the middle of the update; the
    // older one must still get its turn.
    s.AddTimer(0.01f, true, OnScheduler::Bind<&Target::RemoveSelf>(&t));
    Tick();
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"t.RemoveSelf", "u.A"}));
}

TEST(CoroutineManagerTest, OneHostUntilItIsDestroyed) {
    engine::World world;
    CoroutineManager* a = CoroutineManager::Instance();
    EXPECT_EQ(CoroutineManager::Instance(), a);
    EXPECT_EQ(a->gameObject()->name(), "CoroutineManager");
    world.Destroy(a->gameObject());
    // Destroy only marks the object. After the flush the pointer a is dangling and must not be
    // used.
    world.FlushDestroyed();
    CoroutineManager* b = CoroutineManager::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(world.Find("CoroutineManager"), b->gameObject());
}

}  // namespace
}  // namespace peckish
