// Tweens: eases, loops, delays, completion, kill and "stop where it is", and death with the target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Tweens.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/World.h"

namespace {

using engine::Ease;
using engine::Easing;
using engine::LoopType;
using engine::TweenHandle;
using engine::Tweens;

// Pins the curve values that the tween tests below compute their expected positions from, so a
// changed curve fails here first and not only as an odd position there.
TEST(Easing, ValuesAtKnownTimes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out rows sample both halves. InOutQuad is 2t² up to the middle, so 0.25 gives 0.125,
    // and 1 - 2(1 - t)² after it, so 0.75 gives 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-6f)
            << Easing::Name(c.ease) << " at " << c.t;
    }
    // Walks the enum by number up to InOutSine, so an ease declared after that one is not visited
    // until this bound moves.
    for (int e = 0; e <= static_cast<int>(Ease::InOutSine); ++e) {
        Ease ease = static_cast<Ease>(e);
        // Compared exactly, not nearly: later tests expect a finished tween to stand on its end
        // value to the last bit.
        EXPECT_EQ(Easing::Evaluate(ease, 0), 0.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, 1), 1.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, -2), 0.0f) << "limited below";
        EXPECT_EQ(Easing::Evaluate(ease, 7), 1.0f) << "limited above";
        EXPECT_EQ(Easing::FromName(Easing::Name(ease)), ease);
    }
    EXPECT_EQ(Easing::Default, Ease::OutQuad);
    // An unknown name has to give an empty result; falling back to the default ease would hide a
    // misspelling.
    EXPECT_FALSE(Easing::FromName("Bounce"));
}

// Each test gets a fresh world and an empty error list. Time and the log are shared by the whole
// process, so SetUp resets the clock and TearDown takes the handler off again. Nothing moves by
// itself: a test makes tweens, then calls Run or Tick to let time pass.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed; otherwise a later log line would write into a dead vector.
        errorHandler =
            engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(m);
            });
    }
    void TearDown() override { engine::Log::RemoveHandler(errorHandler); }

    // Advances the world by `seconds` in frames of `step`.
    void Run(double seconds, double step = 0.05) {
        // Rounded, not truncated: 0.3 / 0.05 comes out just below 6 in doubles and would lose a
        // frame. A time that is no multiple of the step goes to the nearest whole number of
        // frames.
        int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i)
            world.Tick(step, 0);
    }
    // The position is set after the object has its parent and counts in world space, so a child of
    // a moved and scaled parent still starts exactly where the test says.
    engine::Transform* Make(const char* name, glm::vec3 position = glm::vec3(0),
                            engine::Transform* parent = nullptr) {
        engine::GameObject* go = world.CreateObject(name, parent);
        go->transform()->SetPosition(position);
        return go->transform();
    }

    engine::World world;
    std::vector<std::string> errors;
    int errorHandler = 0;
};

// Half a second of 2 is t = 0.25, eased to 0.125, so x = -4 + 8 * 0.125 = -3; a second later t =
// 0.75 gives x = 3.
TEST_F(TweenTest, MovesWorldXWithItsEaseAndLeavesTheOtherCoordinatesFree) {
    // A sliding block: a child of a moved level root, from x = -4 to +4 over 2 seconds.
    engine::Transform* root = Make("LevelRoot", {1, 10, 0});
    // With the root at x = 1 and scaled by 2, a tween that wrote local x would land in the wrong
    // place, so the checks below tell world from local.
    root->SetLocalScale({2, 2, 2});
    engine::Transform* block = Make("Block", {-4, 15, 0}, root);
    Tweens::MoveX(block, 4, 2)->SetEase(Ease::InOutQuad);
    Run(0.5);
    EXPECT_NEAR(block->position().x, -4 + 8 * 0.125f, 1e-4);
    // The tween may write x alone. If it stored the whole start position and wrote it back, y and
    // z would return to 15 and 0.
    block->SetPosition({block->position().x, 20, 3});  // other code moves it meanwhile
    Run(1.0);
    EXPECT_NEAR(block->position().x, -4 + 8 * 0.875f, 1e-4);
    EXPECT_NEAR(block->position().y, 20, 1e-4);
    EXPECT_NEAR(block->position().z, 3, 1e-4);
    // The level root moves and the block changes parent on the way: the world x still follows the tween.
    root->SetPosition({-7, 0, 2});
    world.Tick(0.25, 0);
    EXPECT_NEAR(block->position().x, -4 + 8 * Easing::Evaluate(Ease::InOutQuad, 0.875f), 1e-4);
    // Under a parent turned by 30 degrees, world x depends on both local x and local y, so setting
    // one local coordinate would not be enough to reach 4.
    engine::Transform* turned = Make("Turned", {3, 0, 0});
    turned->SetLocalEulerAngles({0, 0, 30});
    block->SetParent(turned);
    world.Tick(0.25, 0);
    EXPECT_NEAR(block->position().x, 4, 1e-4);
    // The root went down from y = 10 to 0, which takes the block from 20 to 10; changing the
    // parent then keeps the world position.
    EXPECT_NEAR(block->position().y, 10, 1e-4) << "carried down by the level root, kept by the new parent";
}

TEST_F(TweenTest, AGivenNoEaseUsesTheDefaultOnScaleAndWorldY) {
    // The chest coin: grows from 0 and rises 8 units in 0.5 s, then vanishes when the rise completes.
    engine::Transform* coin = Make("Coin", {0, 30, 6});
    coin->SetLocalScale(glm::vec3(0));
    int completed = 0;
    Tweens::Scale(coin, 1, 0.5f);
    TweenHandle rise = Tweens::MoveY(coin, 38, 0.5f)->OnComplete([&] { ++completed; });
    Run(0.25);
    // The default ease is quadratic out, which gives 0.75 at half time: scale 0.75 and y = 30 + 8
    // * 0.75 = 36.
    float e = Easing::Evaluate(Easing::Default, 0.5f);
    EXPECT_NEAR(coin->localScale().x, e, 1e-5);
    EXPECT_NEAR(coin->position().y, 30 + 8 * e, 1e-4);
    EXPECT_TRUE(rise);
    Run(0.25);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(rise) << "a completed tween reads as dead";
    EXPECT_EQ(coin->localScale(), glm::vec3(1));
    EXPECT_NEAR(coin->position().y, 38, 1e-5);
    // Another second of frames shows that the callback does not fire again; the count below shows
    // that finished tweens leave the system's list.
    Run(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().tweenCount(), 0u);
}

TEST_F(TweenTest, EndlessYoyoWithADelayGoesBackAndForthForEver) {
    // A sliding coin of row 2: x from -3 to +3 in 1 s, in-out quadratic, after 0.2 s.
    engine::Transform* coin = Make("Coin", {-3, 5, 0});
    bool completed = false;
    TweenHandle slide = Tweens::MoveX(coin, 3, 1)
                            ->SetEase(Ease::InOutQuad)
                            ->SetLoops(-1, LoopType::Yoyo)
                            ->SetDelay(0.2f)
                            ->OnComplete([&] { completed = true; });
    struct Sample {
        double at;
        float x;
    };
    // The delay is served once, before the first run. So 0.45 is a quarter into the way out (x =
    // -2.25), 1.45 a quarter into the way back (x = 2.25), and the turns fall on 1.2, 2.2 and 3.2.
    const Sample samples[] = {{0.1, -3}, {0.2, -3}, {0.45, -3 + 6 * 0.125f},
                              {0.7, 0},  {1.2, 3},  {1.45, -3 + 6 * 0.875f},
                              {2.2, -3}, {2.7, 0},  {3.2, 3}};
    double now = 0;
    for (const Sample& s : samples) {
        Run(s.at - now);
        now = s.at;
        EXPECT_NEAR(coin->position().x, s.x, 1e-3) << "at " << s.at;
    }
    Run(100);
    EXPECT_TRUE(slide);
    EXPECT_FALSE(completed);
    // A loop is one way, not there and back: about 103 one-second runs fit in by now, where round
    // trips would give only 51.
    EXPECT_GE(slide->completedLoops(), 100);
}

TEST_F(TweenTest, FiniteLoopsEndOnTheRightSideAndCompleteOnce) {
    // The store panel's pulse: to 1.1 in 0.2 s and back, two runs; and three restarting runs.
    engine::Transform* panel = Make("Panel");
    engine::Transform* bar = Make("Bar");
    int pulses = 0, bars = 0;
    Tweens::Scale(panel, 1.1f, 0.2f)->SetLoops(2, LoopType::Yoyo)->SetEase(Ease::Linear)->OnComplete([&] {
        ++pulses;
    });
    // With no loop type given, each run starts over from the start value, so this one ends at 1,
    // while the panel's two yo-yo runs end back at scale 1.
    Tweens::MoveX(bar, 1, 1)->SetLoops(3)->SetEase(Ease::Linear)->OnComplete([&] { ++bars; });
    Run(0.2);
    EXPECT_NEAR(panel->localScale().x, 1.1f, 1e-5);
    Run(0.1);
    EXPECT_NEAR(panel->localScale().x, 1.05f, 1e-5);
    Run(0.1);
    EXPECT_EQ(panel->localScale(), glm::vec3(1));
    EXPECT_EQ(pulses, 1);
    // Brings the clock to 1.5 s, the middle of the bar's second run; a yo-yo would pass 0.5 here
    // too, but would end the third run the same way, so the next checks look at the end value and
    // the count.
    Run(1.1);
    EXPECT_NEAR(bar->position().x, 0.5f, 1e-4) << "restarted from the start";
    Run(1.5);
    EXPECT_EQ(bar->position().x, 1);
    EXPECT_EQ(bars, 1);
    Run(1);
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(bars, 1);
}

// The Update runs inside a frame whose time has already been added to the clock. That time must
// not count for the new tween, or it would finish a frame early.
TEST_F(TweenTest, RunsOnTheGameClockFromTheFrameThatMadeIt) {
    // Made in an update: it completes exactly one second of game clock later, even over one long frame.
    class Starter : public engine::Behaviour {
    public:
        int frame = 0;
        // Negative means not yet: doneAt stays below 0 until the callback has run.
        double madeAt = -1, doneAt = -1;
        void Update() override {
            if (++frame != 3) return;
            madeAt = engine::Time::timeAsDouble();
            Tweens::MoveY(transform(), 10, 1)->OnComplete([this] { doneAt = engine::Time::timeAsDouble(); });
        }
    };
    auto* starter = world.CreateObject("Starter")->AddComponent<Starter>();
    for (int i = 0; i < 3; ++i)
        world.Tick(1.0 / 60.0, 0);
    EXPECT_EQ(starter->transform()->position().y, 0) << "the frame that makes a tween moves it by nothing";
    for (int i = 0; i < 59; ++i)
        world.Tick(1.0 / 60.0, 0);
    EXPECT_LT(starter->doneAt, 0);
    // The sixtieth frame has to finish it. Sixty additions of 1/60 need not sum to exactly 1, so a
    // strict comparison with the duration could slip to a frame later.
    world.Tick(1.0 / 60.0, 0);
    EXPECT_NEAR(starter->doneAt - starter->madeAt, 1.0, 1e-9);
    EXPECT_EQ(starter->transform()->position().y, 10);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    engine::Transform* t = Make("T", {0, 0, 0});
    Tweens::MoveY(t, 10, 1)->SetDelay(0.5f)->SetEase(Ease::Linear);
    Run(0.25);
    t->SetPosition({0, 4, 0});
    Run(0.25);
    EXPECT_NEAR(t->position().y, 4, 1e-5);
    // Half a run from the 4 set during the delay gives 4 + 6 * 0.5 = 7; a start value read when
    // the tween was made would give 5.
    Run(0.5);
    EXPECT_NEAR(t->position().y, 7, 1e-4);
}

TEST_F(TweenTest, DiesWithItsTargetWithoutItsCallback) {
    engine::Transform* coin = Make("Coin");
    engine::Transform* other = Make("Other");
    int completed = 0;
    // Endless, so only the death of its target can end it within this test.
    TweenHandle slide = Tweens::MoveX(coin, 3, 1)->SetLoops(-1, LoopType::Yoyo);
    TweenHandle rise = Tweens::MoveY(coin, 3, 1)->OnComplete([&] { ++completed; });
    Run(0.5);
    world.Destroy(coin->gameObject());
    EXPECT_TRUE(slide) << "alive until its next step";
    world.Tick(0.05, 0);
    EXPECT_FALSE(slide);
    EXPECT_FALSE(rise);
    EXPECT_EQ(completed, 0);

    // A linked owner ends a plain pause the same way.
    class Owner : public engine::Behaviour {};
    Owner* owner = other->gameObject()->AddComponent<Owner>();
    // An interval moves no transform, so it is given the world to run in and has no target to die
    // with; the link supplies one.
    TweenHandle pause = Tweens::Interval(world, 1)->SetLink(owner)->OnComplete([&] { ++completed; });
    world.Destroy(owner);
    // Runs past the pause's 1 s, so a link that was ignored would show up as a completed callback.
    Run(2);
    EXPECT_FALSE(pause);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().tweenCount(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    engine::Transform* a = Make("A");
    engine::Transform* b = Make("B");
    int aDone = 0, bDone = 0;
    TweenHandle ta = Tweens::MoveX(a, 10, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++aDone; });
    TweenHandle tb = Tweens::Scale(b, 3, 1)->SetLoops(3, LoopType::Yoyo)->OnComplete([&] { ++bDone; });
    Run(0.5);
    ta.Kill();  // stop where it is
    EXPECT_FALSE(ta);
    Run(1);
    EXPECT_NEAR(a->position().x, 5, 1e-4);
    EXPECT_EQ(aDone, 0);
    // A dead handle takes every call and does nothing.
    ta.Kill(true);
    // Calls through a dead handle still have to return something to chain on, so callers need no
    // check before each call.
    ta->SetEase(Ease::InQuad)->SetLoops(4)->Pause();
    EXPECT_FALSE(ta->IsActive());
    EXPECT_EQ(aDone, 0);
    EXPECT_NEAR(a->position().x, 5, 1e-4);

    // At 1.5 s this is in the middle of its second run, on the way back to 1. An even number of
    // runs would end at 1 instead of 3.
    tb.Kill(true);  // jumps to where the last run would end (three yo-yo runs end at the end value)
    EXPECT_EQ(b->localScale(), glm::vec3(3));
    EXPECT_EQ(bDone, 1);

    Tweens::MoveX(a, 0, 1);
    Tweens::MoveY(a, 0, 1);
    Tweens::MoveY(b, 0, 1);
    // Returns how many it killed: the two on a, not the one on b nor the handles that were already
    // dead. The count right after it must already leave them out.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().tweenCount(), 1u);
}

TEST_F(TweenTest, PauseHoldsItsPlace) {
    engine::Transform* t = Make("T");
    TweenHandle h = Tweens::MoveX(t, 1, 1)->SetEase(Ease::Linear)->SetDelay(0.2f);
    Run(0.1);
    h->Pause();
    Run(1);
    EXPECT_EQ(t->position().x, 0);
    EXPECT_FALSE(h->IsPlaying());
    h->Play();
    // Paused with 0.1 s of the delay left, so 0.6 s is that rest plus half of the run. Had the
    // paused second counted, the tween would have finished.
    Run(0.6);
    EXPECT_NEAR(t->position().x, 0.5f, 1e-4);
}

TEST_F(TweenTest, CallbacksMayStartKillAndDestroy) {
    engine::Transform* t = Make("T");
    // Lets the test ask about the object after its destruction, when the plain pointer t may no
    // longer be used.
    engine::Ref<engine::GameObject> object(t->gameObject());
    engine::Transform* victim = Make("Victim");
    TweenHandle victimTween = Tweens::MoveX(victim, 100, 10);
    std::vector<TweenHandle> made;
    Tweens::MoveY(t, 1, 0.1f)->OnComplete([&] {
        victimTween.Kill();
        // Many new tweens at once: the list grows while it is being walked.
        for (int i = 0; i < 100; ++i)
            made.push_back(Tweens::MoveX(t, static_cast<float>(i), 1));
        Tweens::MoveY(t, 5, 0.1f)->OnComplete([&] { world.Destroy(t->gameObject()); });
    });
    Run(0.1);
    EXPECT_FALSE(victimTween);
    EXPECT_EQ(made.size(), 100u);
    Run(0.1);
    EXPECT_TRUE(!object || object->destroyPending());  // gone at the end of the frame it was destroyed in
    // The 100 tweens last 1 s and have had far less, so they can be dead only because their target
    // is gone.
    Run(0.1);
    for (const TweenHandle& h : made)
        EXPECT_FALSE(h);
}

TEST_F(TweenTest, NoTargetIsLoggedAndGivesADeadHandle) {
    // The chain has to work on the dead handle too, and the FAIL in the callback would be reported
    // if it ever ran.
    TweenHandle h = Tweens::MoveX(nullptr, 1, 1)->SetEase(Ease::Linear)->OnComplete([] { FAIL(); });
    EXPECT_FALSE(h);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MoveX"), std::string::npos);
    // Without a world there is no animation system to step a tween, so this is refused like a null
    // target.
    engine::GameObject outside("Outside");  // a template object, in no world
    EXPECT_FALSE(Tweens::Scale(outside.transform(), 2, 1));
    Run(2);
}

TEST_F(TweenTest, ZeroDurationCompletesAtItsFirstStep) {
    engine::Transform* t = Make("T");
    int done = 0;
    Tweens::MoveX(t, 2, 0)->OnComplete([&] { ++done; });
    Tweens::Interval(world, 0.3f)->OnComplete([&] { ++done; });
    Run(0.05);
    EXPECT_EQ(t->position().x, 2);
    EXPECT_EQ(done, 1);
    // Six frames of 0.05 must complete the pause even though 0.3f, widened to double, is slightly
    // more than 0.3.
    Run(0.25);
    EXPECT_EQ(done, 2);
}

}  // namespace
