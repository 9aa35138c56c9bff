// The animator: parameters, transitions, exit times, state queries, clip sampling on named children,
// its place in the frame, and controller and clip content.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/scene/ColorTarget.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "tests/support/TempDir.h"

namespace {

// A stand-in for a renderer's tint.
class Tint : public engine::Component, public engine::ColorTarget {
public:
    // Starts white, the same as the first colour key of "extended", so the clip's first sample
    // makes no visible jump. The animator's colour curve arrives here through SetColor.
    engine::Color color = engine::Color::White();
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};
ENGINE_COMPONENT(Tint);

// The player's beak and movement layers, cut down: "extend" pokes the beak out over 0.5 s (the
// flash shows, the body reddens), "retract" fades back over 0.2 s; "jump" plays a one-second jump
// that returns to "still" at its end; "dead" wins from any movement state.
const char* kPlayer = R"({
  "parameters": [
    {"name": "extend", "type": "trigger"}, {"name": "retract", "type": "trigger"},
    {"name": "jump", "type": "trigger"}, {"name": "dead", "type": "bool"},
    {"name": "bonus", "type": "bool", "default": true}],
  "layers": [
    {"name": "Beak", "default": "default",
     "states": [
       {"name": "default", "clip": {"curves": [
         {"path": "Beak", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]},
         {"path": "Beak/Flash", "property": "active", "keys": [{"time": 0, "value": false}]}]}},
       {"name": "extended", "clip": {"curves": [
         {"path": "Beak", "property": "position",
          "keys": [{"time": 0, "value": [0, 2, 0]}, {"time": 0.5, "value": [0, 3, 0]}]},
         {"path": "Beak", "property": "rotation",
          "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 90, 0]}]},
         {"path": "Beak/Flash", "property": "active",
          "keys": [{"time": 0, "value": false}, {"time": 0.2, "value": true}]},
         {"path": "Body", "property": "color",
          "keys": [{"time": 0, "value": "#FFFFFF"}, {"time": 0.5, "value": [1, 0, 0, 1]}]}]}}],
     "transitions": [
       {"from": "default", "to": "extended", "conditions": [{"parameter": "extend"}]},
       {"from": "extended", "to": "default", "conditions": [{"parameter": "retract"}], "duration": 0.2}]},
    {"name": "Move", "default": "still",
     "states": [
       {"name": "still"},
       {"name": "jump", "clip": {"curves": [
         {"path": "", "property": "scale",
          "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 2, 1]}]}]}},
       {"name": "dead"},
       {"name": "spin", "clip": {"loop": true, "curves": [
         {"path": "Body", "property": "position",
          "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]}]}}],
     "transitions": [
       {"from": "still", "to": "jump", "conditions": [{"parameter": "jump"}]},
       {"from": "jump", "to": "still", "exitTime": 1},
       {"from": "*", "to": "dead", "conditions": [{"parameter": "dead", "value": true}]},
       {"from": "dead", "to": "still", "conditions": [{"parameter": "dead", "value": false}]}]}]})";

// Builds a controller from text without touching a file. Malformed JSON throws out of nlohmann's
// parse; content the controller refuses comes back as null, which the caller has to check.
std::shared_ptr<engine::AnimatorController> ParseController(const char* text, std::string* error = nullptr) {
    return engine::AnimatorController::Parse(nlohmann::json::parse(text), "Test", "Test.controller", error);
}

// Gives each test a fresh world with the object tree that the clips of kPlayer name, and an
// animator driven by hand through Advance, so that the time steps are exact. Layer 0 is "Beak" and
// layer 1 is "Move", in the order of the JSON.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The clock is static and outlives a test, so it is reset before the world is used.
        engine::Time::Reset();
        // The handler captures this fixture, so it must be removed again before the fixture goes;
        // TearDown does that with the id kept here.
        logHandler =
            engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                // Warnings count as well as errors, because the tests below check how many
                // complaints a wrong call produces.
                if (t == engine::LogType::Error || t == engine::LogType::Warning) messages.push_back(m);
            });
        // The names and the nesting must match the curve paths: "Beak/Flash" is resolved from the
        // animator's object, so Flash has to be a child of Beak, and "Body" a direct child of the
        // player.
        player = world.CreateObject("Player");
        beak = world.CreateObject("Beak", player->transform());
        flash = world.CreateObject("Flash", beak->transform());
        body = world.CreateObject("Body", player->transform());
        tint = body->AddComponent<Tint>();
        animator = player->AddComponent<engine::Animator>();
        auto controller = ParseController(kPlayer);
        // A fatal failure here makes googletest skip the test body, so no test runs on an animator
        // without a controller.
        ASSERT_TRUE(controller);
        animator->SetController(controller);
    }
    // The members are destroyed after this, `messages` before `world`. A handler left in place
    // could then write to a dead vector if the world logs while it is torn down.
    void TearDown() override { engine::Log::RemoveHandler(logHandler); }

    // Compares by state name. During a cross-fade this is still the state being left, so it turns
    // true for the target only once the fade has ended.
    bool Current(int layer, const char* state) const {
        return animator->GetCurrentStateInfo(layer).IsName(state);
    }

    engine::World world;
    // The world owns the objects and components; these are plain pointers into it and are valid
    // only until the object is destroyed.
    engine::GameObject* player = nullptr;
    engine::GameObject* beak = nullptr;
    engine::GameObject* flash = nullptr;
    engine::GameObject* body = nullptr;
    Tint* tint = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<std::string> messages;
    int logHandler = 0;
};

// Follows one trigger through its life: set, consumed by a transition, left waiting when no
// transition wants it, held back by a running transition, and withdrawn by hand.
TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionConsumesIt) {
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(0, "default"));
    animator->SetTrigger("extend");
    EXPECT_TRUE(Current(0, "default")) << "takes effect at the next advance";
    // The transition has no duration, so one advance both consumes the trigger and makes
    // "extended" the current state.
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(0, "extended"));
    EXPECT_FALSE(animator->IsTriggerSet("extend"));

    // Nothing leaves "extended" on "extend": the trigger waits, through the retract transition,
    // and fires once the beak is back in "default".
    animator->SetTrigger("extend");
    // Half a second passes, the whole length of the clip, to show that neither time nor the end of
    // the clip clears a trigger.
    for (int i = 0; i < 5; ++i)
        animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsTriggerSet("extend"));
    animator->SetTrigger("retract");
    // This advance only starts the 0.2 s transition and adds no time to it; the two advances below
    // supply the 0.1 + 0.1 s that finish it.
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->IsTriggerSet("extend")) << "a running transition is not interrupted";
    animator->Advance(0.1f);
    animator->Advance(0.1f);  // the transition ends, "default" takes the waiting trigger
    EXPECT_TRUE(Current(0, "extended"));
    EXPECT_FALSE(animator->IsTriggerSet("extend"));

    // ResetTrigger withdraws one that nothing consumed.
    animator->SetTrigger("jump");
    // Both "jump" and "dead" are now possible from "still". The any-state transition wins although
    // the one to "jump" stands earlier in the list, and so the jump trigger is not consumed.
    animator->SetBool("dead", true);
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "dead"));
    EXPECT_TRUE(animator->IsTriggerSet("jump"));
    animator->ResetTrigger("jump");
    EXPECT_FALSE(animator->IsTriggerSet("jump"));
}

// Bools, unlike triggers, keep their value when a transition uses them, which is why "dead" holds
// until it is set to false.
TEST_F(AnimatorTest, BoolConditionsAndDefaults) {
    EXPECT_FALSE(animator->GetBool("dead"));
    EXPECT_TRUE(animator->GetBool("bonus")) << "the controller's default";
    animator->Advance(0.1f);
    animator->SetTrigger("jump");
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "jump"));
    // Set while the jump is still playing, so the change to "dead" has to come from the "*"
    // transition; "jump" itself has only its exit-time transition.
    animator->SetBool("dead", true);
    EXPECT_TRUE(animator->GetBool("dead"));
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "dead")) << "any state, including the jump";
    // The condition of the "*" transition remains true all this time, so without the rule checked
    // below the state would be entered anew at each advance.
    for (int i = 0; i < 3; ++i)
        animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "dead")) << "an any-state transition does not re-enter its own state";
    animator->SetBool("dead", false);
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "still"));

    // Unknown names and names of the other kind are logged and change nothing.
    animator->SetBool("extend", true);
    animator->SetTrigger("dead");
    animator->SetTrigger("nope");
    EXPECT_FALSE(animator->GetBool("nope"));
    // One message each for SetBool on a trigger, SetTrigger on a bool, SetTrigger on an unknown
    // name and GetBool on an unknown name. The count also proves that the valid calls above logged
    // nothing.
    EXPECT_EQ(messages.size(), 4u);
    // The refused SetTrigger("dead") must not have set the bool of that name.
    EXPECT_FALSE(animator->GetBool("dead"));
}

// An exit time is a share of the clip's length: the jump lasts 1 s and has exitTime 1, so it is
// left after one full second of play and needs no condition.
TEST_F(AnimatorTest, ExitTimeWaitsForTheClipToPlay) {
    animator->Advance(0);
    animator->SetTrigger("jump");
    // Enters "jump" at time 0; the 0.1 s of this advance is not counted. That is why ten more
    // advances are needed to reach the end, and not nine.
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "jump"));
    // Nine steps of 0.1 s bring the clip to 0.9 s, just short of the exit time.
    for (int i = 0; i < 9; ++i)
        animator->Advance(0.1f);
    engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(1);
    EXPECT_TRUE(info.IsName("jump"));
    EXPECT_NEAR(info.normalizedTime, 0.9f, 1e-5);
    EXPECT_EQ(info.length, 1.0f);
    // The scale curve runs from 1 to 2 over one second, so at 0.9 s it gives 1 + 0.9 = 1.9.
    EXPECT_NEAR(player->transform()->localScale().y, 1.9f, 1e-5);
    // The tenth step reaches normalized time 1. With no duration on the transition, "still" is
    // current in the same advance.
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(1, "still"));
}

// Fixes what the queries and the blended values give at each step of a 0.2 s cross-fade: at its
// start, at its middle and after its end.
TEST_F(AnimatorTest, DuringATransitionTheCurrentStateIsTheOneBeingLeft) {
    animator->SetTrigger("extend");
    // The first advance enters the state and the other five play 5 x 0.1 = 0.5 s, the clip's full
    // length, so the fade starts from a known pose with the beak at y = 3.
    for (int i = 0; i < 6; ++i)
        animator->Advance(0.1f);  // extended, played to its end
    EXPECT_NEAR(beak->transform()->localPosition().y, 3, 1e-5);
    animator->SetTrigger("retract");
    // Starts the fade at weight 0. Both states can be queried now: the one being left as current,
    // the target as next.
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(Current(0, "extended"));
    EXPECT_TRUE(animator->GetNextStateInfo(0).IsName("default"));
    // 0.1 s of 0.2 s gives a weight of one half, so the beak stands between 3 and 2, at 2.5.
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(0, "extended"));
    EXPECT_NEAR(beak->transform()->localPosition().y, 2.5f, 1e-5) << "halfway through the cross-fade";
    // At exactly one half the value of the state being left still holds: on in "extended", off in
    // "default".
    EXPECT_TRUE(flash->activeSelf()) << "a switch flips at the middle of a cross-fade";
    EXPECT_NEAR(tint->color.g, 0, 1e-5) << "the colour is only in the state being left and stays its";
    // Completes the 0.2 s. From here only "default" drives the beak, and its single key puts it at
    // y = 2 and switches the flash off.
    animator->Advance(0.1f);
    EXPECT_TRUE(Current(0, "default"));
    EXPECT_FALSE(animator->IsInTransition(0));
    // Outside a transition there is no next state, and the info returned then matches no state
    // name asked for here.
    EXPECT_FALSE(animator->GetNextStateInfo(0).IsName("default"));
    EXPECT_NEAR(beak->transform()->localPosition().y, 2, 1e-5);
    EXPECT_FALSE(flash->activeSelf());
    // Layers and other layers' queries are independent.
    EXPECT_TRUE(Current(1, "still"));
    EXPECT_FALSE(animator->IsInTransition(1));
    // A layer index that does not exist also yields an info that matches nothing, so callers can
    // ask without checking the index.
    EXPECT_FALSE(animator->GetCurrentStateInfo(7).IsName("still"));
}

// Samples every kind of curve value at times where the result can be worked out by hand, then
// checks looping and how curve paths are resolved.
TEST_F(AnimatorTest, ClipsAnimateNamedChildrenPositionRotationActiveAndColour) {
    // Switched on beforehand, so that the "false" key at time 0 has something to change when the
    // state is entered.
    flash->SetActive(true);
    animator->SetTrigger("extend");
    // A step of zero still takes the transition and applies the pose of the new state at time 0.
    animator->Advance(0);
    EXPECT_FALSE(flash->activeSelf()) << "inactive children are found and switched";
    // At 0.25 s of the 0.5 s curves everything is halfway: y from 2 to 3 gives 2.5, the turn from
    // 0 to 90 degrees gives 45, and green and blue fall from 1 to 0.5. The flash does not blend;
    // its key at 0.2 s has passed, so it is on.
    animator->Advance(0.25f);
    EXPECT_NEAR(beak->transform()->localPosition().y, 2.5f, 1e-5);
    EXPECT_NEAR(beak->transform()->localEulerAngles().y, 45, 1e-3);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_NEAR(tint->color.r, 1, 1e-5);
    EXPECT_NEAR(tint->color.g, 0.5f, 1e-5);
    EXPECT_NEAR(tint->color.b, 0.5f, 1e-5);
    // Far past the end of the clip. "extended" has no exit-time transition, so the state stays and
    // the last key holds.
    animator->Advance(10);
    EXPECT_NEAR(beak->transform()->localPosition().y, 3, 1e-5) << "a clip played once holds its end";

    // A looping clip wraps; values no clip animates are left alone.
    player->transform()->SetLocalPosition({7, 8, 9});
    animator->Play("spin", 1);
    animator->Advance(0.5f);  // enters the state: the advance that plays it adds no time
    animator->Advance(0.3f);
    animator->Advance(1.0f);
    // 0.3 + 1.0 = 1.3 s of a one-second loop wraps to 0.3 s, and 0.3 x 4 = 1.2.
    EXPECT_NEAR(body->transform()->localPosition().x, 1.2f, 1e-4);
    // Normalized time does not wrap with the clip: the whole part counts finished loops, the
    // fraction is the place within the current one.
    EXPECT_NEAR(animator->GetCurrentStateInfo(1).normalizedTime, 1.3f, 1e-5);
    EXPECT_TRUE(animator->GetCurrentStateInfo(1).loop);
    EXPECT_EQ(player->transform()->localPosition(), glm::vec3(7, 8, 9));

    // A child moved out from below the animator is no longer animated by it.
    body->transform()->SetParent(nullptr);
    body->transform()->SetLocalPosition({0, 0, 0});
    // The loop would now be at 1.5 s and put the body at x = 2; staying at 0 shows that the path
    // is no longer resolved to the old child.
    animator->Advance(0.2f);
    EXPECT_EQ(body->transform()->localPosition(), glm::vec3(0));
}

// Play is a request that the next advance carries out; it needs no transition between the states
// and drops one that is running.
TEST_F(AnimatorTest, PlayTakesEffectAtTheNextAdvanceAndCancelsATransition) {
    animator->SetTrigger("extend");
    animator->Advance(0.1f);
    animator->SetTrigger("retract");
    animator->Advance(0.05f);
    ASSERT_TRUE(animator->IsInTransition(0));
    // The target of the fade is asked for directly, so the check after the next advance can tell
    // an ended fade from a cancelled one: only 0.05 s of the 0.2 s would have run.
    animator->Play("default", 0);
    animator->Play("jump");  // the first layer that has it
    EXPECT_TRUE(Current(0, "extended"));
    animator->Advance(0.05f);
    EXPECT_TRUE(Current(0, "default"));
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(Current(1, "jump"));
    EXPECT_EQ(animator->GetLayerIndex("Move"), 1);
    EXPECT_EQ(animator->layerCount(), 2);

    // The third argument is a normalized time, not seconds: 0.5 of the 0.5 s clip is 0.25 s, where
    // y has gone from 2 to 2.5.
    animator->Play("extended", 0, 0.5f);
    animator->Advance(0);
    EXPECT_NEAR(beak->transform()->localPosition().y, 2.5f, 1e-5) << "entered at half its length";

    // Cleared so that the count covers just the three refused calls: a state no layer has, a state
    // of another layer, and a layer that does not exist.
    messages.clear();
    animator->Play("flying", 0);
    animator->Play("still", 0);  // on the other layer only
    animator->Play("still", 5);
    EXPECT_EQ(messages.size(), 3u);
}

// Pins the order within a tick: Update, then the animators, then LateUpdate. A trigger set in
// Update is therefore visible as a new state in LateUpdate of the same frame.
TEST_F(AnimatorTest, AdvancesAfterTheUpdatesOfTheSameFrameWhileEnabled) {
    // A behaviour pecks in its update and reads the state in its after-update pass.
    class Pecker : public engine::Behaviour {
    public:
        engine::Animator* animator = nullptr;
        bool peck = false;
        std::string seenInUpdate, seenAfter;
        void Update() override {
            seenInUpdate = animator->GetCurrentStateInfo(0).name;
            if (peck) animator->SetTrigger("extend");
            // One peck per request; otherwise each later frame would set the trigger again.
            peck = false;
        }
        void LateUpdate() override { seenAfter = animator->GetCurrentStateInfo(0).name; }
    };
    auto* pecker = player->AddComponent<Pecker>();
    pecker->animator = animator;
    // A first tick with no peck lets the animator settle in "default" before the frame under test.
    world.Tick(1.0 / 60, 0);
    pecker->peck = true;
    world.Tick(1.0 / 60, 0);
    EXPECT_EQ(pecker->seenInUpdate, "default");
    EXPECT_EQ(pecker->seenAfter, "extended");
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().animatorCount(), 1u);

    // Disabled, it does not advance, and goes on from where it was.
    animator->SetEnabled(false);
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().animatorCount(), 0u);
    // "extended" was entered in the last tick without any time added, so the beak is still at its
    // starting height and any later play must raise it.
    float y = beak->transform()->localPosition().y;
    for (int i = 0; i < 10; ++i)
        world.Tick(1.0 / 60, 0);
    EXPECT_EQ(beak->transform()->localPosition().y, y);
    animator->SetEnabled(true);
    // Were the state started afresh, this tick would only enter it and leave y unchanged; a higher
    // beak shows that the play time went on.
    world.Tick(1.0 / 60, 0);
    EXPECT_TRUE(Current(0, "extended"));
    EXPECT_GT(beak->transform()->localPosition().y, y);

    // A clip that switches off the animator's own object takes it out of the pass, safely.
    engine::GameObject* popper = world.CreateObject("Popper");
    auto* pop = popper->AddComponent<engine::Animator>();
    // With no "default" key the first state is the starting one, and a curve with no path acts on
    // the animator's own object. Its first sample thus deactivates the object in the middle of the
    // system's pass.
    pop->SetController(ParseController(R"({"layers": [{"states": [{"name": "gone", "clip": {"curves": [
        {"property": "active", "keys": [{"time": 0, "value": false}]}]}}]}]})"));
    world.Tick(1.0 / 60, 0);
    EXPECT_FALSE(popper->activeSelf());
    // Only the player's animator is left in the pass; the inactive object's one no longer counts.
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().animatorCount(), 1u);
    world.Destroy(player);
    world.Tick(1.0 / 60, 0);
    EXPECT_EQ(world.GetSystem<engine::AnimationSystem>().animatorCount(), 0u);
}

// Loads controllers, clips and templates as real files from a temporary root, so that resource
// paths, file extensions and error messages are covered too.
class AnimatorContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The root and the loaded assets are static state shared by all tests, hence the UnloadAll
        // in TearDown.
        engine::Resources::SetRoot(dir.path());
        logHandler =
            engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(m);
            });
    }
    void TearDown() override {
        engine::Log::RemoveHandler(logHandler);
        engine::Resources::UnloadAll();
    }
    // Replaces a file of the same name and creates its folders first. The stream is a temporary,
    // so it is closed, and the text is on disk, before the next statement loads it.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    }
    // Both parts must occur in the same message; this ties a complaint to the file it names
    // instead of finding the two in unrelated errors.
    bool Logged(const std::string& a, const std::string& b) const {
        for (const std::string& e : errors) {
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        }
        return false;
    }
    peckish::test::TempDir dir;
    std::vector<std::string> errors;
    int logHandler = 0;
};

TEST_F(AnimatorContentTest, TemplatesReferenceControllersThatReferenceClipFiles) {
    // The same path "Animations/Coin" is used for the controller and for the clip; the kind of
    // asset asked for selects the .controller or the .anim file.
    Write("Animations/Coin.controller", R"({"parameters": [{"name": "collect", "type": "trigger"}],
      "layers": [{"states": [{"name": "idle"}, {"name": "collect", "clip": "Animations/Coin"},
                             {"name": "broken", "clip": "Animations/Missing"}],
                  "transitions": [{"from": "idle", "to": "collect", "conditions": [{"parameter": "collect"}]}]}]})");
    Write("Animations/Coin.anim", R"({"curves": [{"path": "Mesh", "property": "scale",
      "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [0, 0, 0]}]}]})");
    Write("Prefabs/Gold.json", R"({"name": "Gold", "components": [
      {"type": "Animator", "controller": "Animations/Coin", "speed": 2}],
      "children": [{"name": "Mesh"}]})");
    engine::World world;
    auto gold = engine::Resources::Load<engine::Template>("Prefabs/Gold");
    ASSERT_TRUE(gold);
    engine::GameObject* coin = world.Instantiate(*gold);
    auto* animator = coin->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    // "idle" is current before any tick, as the first state of a layer that names no default.
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("idle"));
    EXPECT_TRUE(Logged("Animations/Missing", "did not load")) << "a missing clip leaves its state empty";
    animator->SetTrigger("collect");
    // Enters "collect" at time 0, so the mesh keeps its full scale in this frame.
    world.Tick(0.125, 0);
    EXPECT_NEAR(coin->transform()->Find("Mesh")->localScale().x, 1, 1e-5);
    // 0.125 s at speed 2 plays 0.25 s of the 0.5 s clip, half of the way from 1 to 0.
    world.Tick(0.125, 0);
    EXPECT_NEAR(coin->transform()->Find("Mesh")->localScale().x, 0.5f, 1e-5) << "at twice the speed";
}

TEST_F(AnimatorContentTest, MalformedContentFailsWholeWithFileAndJsonPath) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Each text is broken in one place, and the expected string begins with the JSON path of that
    // place. The last one is cut off, so it fails as JSON and has no path.
    const Case cases[] = {
        {R"({"layers": []})", "/layers: a controller needs at least one layer"},
        {R"({"layers": [{"states": []}]})", "/layers/0/states: a layer needs at least one state"},
        {R"({"layers": [{"states": [{"name": "a"}, {"name": "a"}]}]})",
         "/layers/0/states/1/name: a second state"},
        {R"({"layers": [{"default": "b", "states": [{"name": "a"}]}]})", "/layers/0/default: no state \"b\""},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "z", "exitTime": 1}]}]})",
         "/layers/0/transitions/0/to: no state \"z\""},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]}]})",
         "/layers/0/transitions/0: a transition needs conditions or an exit time"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [
            {"from": "a", "to": "a", "conditions": [{"parameter": "go"}]}]}]})",
         "/layers/0/transitions/0/conditions/0/parameter: no parameter \"go\""},
        {R"({"parameters": [{"name": "go", "type": "trigger"}], "layers": [{"states": [{"name": "a"}],
            "transitions": [{"from": "a", "to": "a", "conditions": [{"parameter": "go", "value": true}]}]}]})",
         "/layers/0/transitions/0/conditions/0/value: a trigger condition has no value"},
        {R"({"parameters": [{"name": "go", "type": "float"}], "layers": [{"states": [{"name": "a"}]}]})",
         "/parameters/0/type: expected \"trigger\" or \"bool\""},
        {R"({"layers": [{"states": [{"name": "a", "clip": {"curves": [{"path": "X", "property": "size",
            "keys": [{"time": 0, "value": 1}]}]}}]}]})",
         "/layers/0/states/0/clip/curves/0/property: unknown property \"size\""},
        {R"({"layers": [{"states": [{"name": "a", "clip": {"curves": [{"property": "position",
            "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}]}}]}]})",
         "/layers/0/states/0/clip/curves/0/keys/1/time: keys must be in time order"},
        {R"({"layers": [{"states": [{"name": "a", "clip": {"curves": [{"property": "color",
            "keys": [{"time": 0, "value": "red"}]}]}}]}]})",
         "/layers/0/states/0/clip/curves/0/keys/0/value: expected a colour"},
        {R"({"layers": [{"states": [{"name": "a", "clip": "../../etc/passwd"}]}]})",
         "/layers/0/states/0/clip: refused resource path"},
        {R"({"layers": [{"states": [{"name": "a", "sped": 2}]}]})", "/layers/0/states/0/sped: unknown key"},
        {R"({"layers": [{"states": [{"name": "a"}])", "not valid JSON"},
    };
    for (const Case& c : cases) {
        Write("Animations/Bad.controller", c.text);
        // All cases use the same file name; without this a result kept from the case before could
        // be returned in place of the new text.
        engine::Resources::UnloadAll();
        // An error left over from an earlier case must not satisfy the check for this one.
        errors.clear();
        // One bad entry refuses the whole controller: the load gives nothing, not a controller
        // with the bad part left out.
        EXPECT_FALSE(engine::Resources::Load<engine::AnimatorController>("Animations/Bad")) << c.text;
        EXPECT_TRUE(Logged(c.expect, "Bad.controller"))
            << c.text << " -> " << (errors.empty() ? "(no error)" : errors.back());
    }

    // An animator whose controller does not load says so once and does nothing.
    engine::World world;
    auto* animator = world.CreateObject("A")->AddComponent<engine::Animator>();
    // The file still holds the last case, the truncated JSON, so this reference cannot be loaded.
    animator->controller = engine::AssetRef<engine::AnimatorController>("Animations/Bad");
    errors.clear();
    // Three uses in a row, a trigger, a play request and a tick, each need the controller;
    // together they may report its absence only once.
    animator->SetTrigger("x");
    animator->Play("a");
    world.Tick(0.1, 0);
    int said = 0;
    for (const std::string& e : errors)
        said += e.find("did not load") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(animator->GetCurrentStateInfo(0).IsName("a"));
}

}  // namespace
