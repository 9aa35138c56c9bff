// The player controller on the player demo scene's content: the charge and the launch through the
// real input layer, the flight and the pecks into a small wall, scoring, the power launch, deaths.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/level/Crate.h"
#include "tests/game/PlayerTestSupport.h"

namespace peckish {
namespace {

using namespace player_test;

// Plays the bird through the demo scene the way a player would: a press, a drag and a release
// charge and launch it, frames carry it up a wall whose blocks the test chooses, and a tap in
// flight pecks. Results are read from the controller's state, the body, and the captured sounds,
// vibrations, bus messages and logs. MakePlayer comes first in each test, and the trace is usually
// cleared just before the step under test, so that the launch leaves nothing in the lists
// compared. Where exact numbers or an exact order matter, a test sets fields or calls the
// controller directly.
class PlayerControllTest : public PlayerTest {
protected:
    // Launches from the start block and waits until the body has risen to `height`.
    void FlyTo(float height, float drag = 40) {
        // One pixel of downward drag gives one unit of launch speed, so the default leaves the
        // block at 40.
        Drag(drag);
        // A failed ASSERT here returns from this helper only; the calling test goes on, so later
        // failures may just be the result of this one.
        ASSERT_EQ(State(), BallState::BallState_Run);
        ASSERT_TRUE(FramesUntil([&] { return Body()->position().y >= height; }));
    }
    // A HUD panel over the lower half of the screen.
    void HudOverLowerHalf() {
        engine::GameObject* canvas = world.CreateObject("HUD");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject* panel = world.CreateObject("Panel", canvas->transform());
        auto* rt = panel->AddComponent<engine::RectTransform>();
        // Anchors from (0, 0) to (1, 0.5) with no extra size cover the full width and the lower
        // half, whatever the screen's size.
        rt->SetAnchors({0, 0}, {1, 0.5f});
        rt->SetSizeDelta({0, 0});
        panel->AddComponent<engine::UIImage>();
    }
};

// ---- The template ----

TEST_F(PlayerControllTest, TheTemplateHangsTheBodyAndTheBeakWhereTheSkinsExpectThem) {
    MakePlayer();
    engine::Transform* root = player->transform();
    engine::Transform* model = root->Find("SkinRoot/Model");
    engine::Transform* beak = root->Find("BeakTail/BeakShakeNode/BeakTrans/BeakModel");
    engine::Transform* sphere = root->Find("SkinRoot/Sphere");
    ASSERT_TRUE(model && beak && sphere);
    const glm::vec3 centre = Body()->position();
    // The controller's own origin lies 2 units further along z than the body it carries.
    EXPECT_NEAR(glm::distance(centre, root->position() - glm::vec3(0, 0, 2)), 0, 1e-4);
    // Both models must share the body's centre and have no rotation in world space, so that a skin
    // needs no offset of its own.
    for (engine::Transform* frame : {model, beak}) {
        EXPECT_NEAR(glm::distance(frame->position(), centre), 0, 1e-4) << frame->gameObject()->name();
        EXPECT_NEAR(glm::distance(frame->forward(), glm::vec3(0, 0, 1)), 0, 1e-4);
        EXPECT_NEAR(glm::distance(frame->up(), glm::vec3(0, 1, 0)), 0, 1e-4);
    }
    EXPECT_EQ(sphere->gameObject()->layer(), engine::Layers::Default);
    EXPECT_FALSE(Body()->useGravity());
    EXPECT_EQ(player->NormalTrail->gameObject()->name(), "NormalTrail");
}

TEST_F(PlayerControllTest, ANewBirdTakesOverWhileTheOldOneIsStillThere) {
    PlayerControll* old = MakePlayer();
    PlayerControll* replacement = MakePlayer();
    ASSERT_NE(old, replacement);
    // The first bird has not been destroyed, so both ways of reaching the player must already have
    // switched to the newer one.
    EXPECT_EQ(PlayerControll::Instance(), replacement);
    EXPECT_EQ(LevelHooks::Player(), static_cast<LevelPlayer*>(replacement));
}

// ---- Charge and launch ----

TEST_F(PlayerControllTest, ADragLaunchesOnlyWhenItsForceIsAboveTheMinimum) {
    struct Case {
        float pixels;
        BallState after;
    };
    // The limit is exclusive: 10 pixels still leave the bird charging and 11 launch it. An upward
    // drag counts as no force, however long it is.
    for (Case c : {Case{8, BallState::BallState_AddForce}, Case{10, BallState::BallState_AddForce},
                   Case{11, BallState::BallState_Run}, Case{-50, BallState::BallState_AddForce}}) {
        SCOPED_TRACE(c.pixels);
        MakePlayer();
        Drag(c.pixels);
        EXPECT_EQ(State(), c.after);
        if (c.after == BallState::BallState_Run) {
            EXPECT_FLOAT_EQ(Body()->velocity().y, c.pixels);
            EXPECT_TRUE(Body()->useGravity());
        } else {
            EXPECT_FLOAT_EQ(Body()->velocity().y, 0);
        }
        // Removed at once, so the next case starts without this bird in the scene.
        world.DestroyImmediate(player->gameObject());
    }
}

TEST_F(PlayerControllTest, TheForceFollowsTheDownwardDragUpToItsCap) {
    MakePlayer();
    Press(270, 480);
    Frames();
    // The force is the press height minus the current height, held between 0 and 100: 480 - 472 =
    // 8, 480 - 330 = 150 becomes 100, and 480 - 560 = -80 becomes 0.
    for (auto [y, force] : {std::pair{472.0f, 8.0f}, {330.0f, 100.0f}, {560.0f, 0.0f}}) {
        Move(270, y);
        Frames();
        EXPECT_FLOAT_EQ(player->CalculateForce(), force) << y;
    }
}

TEST_F(PlayerControllTest, AFullDragLeansTheBirdDownTowardsItsHoleAndLaunchesAtFullForce) {
    MakePlayer();
    // Taken before the press, as the lean moves the body during the charge and the launch has to
    // start from this height again.
    const glm::vec3 rest = Body()->position();
    Press(270, 480);
    Frames();
    Move(270, 380);
    Frames(3);
    // Pulled down by the lean (about a unit at full force), still clear of the wall.
    EXPECT_LT(Body()->position().y, rest.y - 0.8f);
    EXPECT_LT(Body()->position().z + 0.5f, 1.5f);
    // A full charge adds 95 to the resting value of 60, and the launch sets it back to 60.
    EXPECT_FLOAT_EQ(camera->TargetFov(), 155);
    Release(270, 380);
    Frames();
    EXPECT_EQ(State(), BallState::BallState_Run);
    EXPECT_FLOAT_EQ(Body()->velocity().y, 100);
    // The body is back where it hangs at rest, and the controller has let go of the block.
    EXPECT_NEAR(Body()->position().y, rest.y, 1e-4);
    EXPECT_EQ(player->transform()->parent(), nullptr);
    // The spin stored at launch is 30 for each unit of force.
    EXPECT_FLOAT_EQ(player->YRotateCache, 100 * 30);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"release"});
    EXPECT_EQ(Shocks(), std::vector<std::string>{"long 50/int 50"});
    EXPECT_EQ(camera->State(), CamState::Follow);
    EXPECT_FLOAT_EQ(camera->TargetFov(), 60);
}

TEST_F(PlayerControllTest, ThePointerOverTheHudNeitherStartsNorKeepsACharge) {
    MakePlayer();
    HudOverLowerHalf();
    Press(270, 200);  // on the panel
    Frames();
    EXPECT_EQ(State(), BallState::BallState_Start);
    // The first press is ended here, so that the next one starts afresh instead of counting as a
    // move of the same touch.
    Release(270, 200);
    Frames();
    Press(270, 800);  // above it
    Frames();
    EXPECT_EQ(State(), BallState::BallState_AddForce);
    Move(270, 300);  // dragged onto the panel: the charge is dropped
    Frames();
    // The drag of 800 - 300 = 500 pixels is far beyond the launch limit, yet the state returns to
    // the start and not to a flight.
    EXPECT_EQ(State(), BallState::BallState_Start);
}

TEST_F(PlayerControllTest, TheRecoilSwingMovesInThirdsAndFlipsSmallerUntilItDiesOut) {
    MakePlayer();
    player->inertialForceCache = 30;
    std::vector<float> values;
    for (int i = 0; i < 12; ++i)
        values.push_back(player->RecoilStep());
    // Each step is a third of the target: 10, 20, 30. The fourth call finds the target reached and
    // flips it to -24, so the steps become 8. The value runs down to -26, past the target; the
    // next call sets it to -24 and flips the target to 12.
    const std::vector<float> expected{10, 20, 30, 30, 22, 14, 6, -2, -10, -18, -26, -24};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-4) << i;
    EXPECT_NEAR(player->inertialForceCache, 12, 1e-4);
    std::vector<float> targets;
    // Collects a target each time it changes. The limit of 200 calls ends the loop should the
    // swing never die out.
    for (int i = 0; i < 200 && player->inertialForceCache != 0; ++i) {
        float before = player->inertialForceCache;
        player->RecoilStep();
        if (player->inertialForceCache != before) targets.push_back(player->inertialForceCache);
    }
    // A positive target is multiplied by -0.8 and a negative one by -0.5: 12 gives -9.6, then 4.8,
    // then -3.84. After 0.3072 the next would be about -0.25, which is small enough to end the
    // swing at 0.
    const std::vector<float> expectedTargets{-9.6f,  4.8f,     -3.84f,  1.92f, -1.536f,
                                             0.768f, -0.6144f, 0.3072f, 0};
    ASSERT_EQ(targets.size(), expectedTargets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_NEAR(targets[i], expectedTargets[i], 1e-4) << i;
    EXPECT_EQ(player->currentInertialForce, 0);
}

// ---- Pecks ----

TEST_F(PlayerControllTest, APeckAtTheTopOfASmallHopSticksIntoWoodAsAPerfectHit) {
    MakePlayer();
    Drag(20);
    // Waiting for a speed below 1 puts the peck inside the perfect range, which ends at a vertical
    // speed of 2.
    ASSERT_TRUE(FramesUntil([&] { return Body()->velocity().y < 1.0f; }));
    // Drops the launch's own sound, so that the exact comparisons below see the peck alone.
    ClearTrace();
    Tap();
    EXPECT_EQ(State(), BallState::BallState_AddForce);
    EXPECT_EQ(player->transform()->parent()->gameObject()->name(), "WholeBase");
    EXPECT_EQ(Body()->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(Body()->useGravity());
    EXPECT_EQ(player->GetCurrentScore(), 180);
    // The payload is the grade followed by the combo: 2 for a perfect hit, 1 for the first in a
    // row.
    EXPECT_EQ(Posted(MessageID::GAME_GRADE), (std::vector<std::vector<double>>{{2, 1}}));
    EXPECT_EQ(Posted(MessageID::GAME_GET_SCORE), (std::vector<std::vector<double>>{{180}}));
    EXPECT_EQ(Posted(MessageID::GAME_BEST_SCORE), (std::vector<std::vector<double>>{{180}}));
    EXPECT_EQ(PlayerData::Instance()->GetBestScore(), 180);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"hiton"});
    // Two holes now: the start block's and this one, on the wall's face.
    int holes = 0;
    for (engine::Transform* t : data->LevelRoot->transform()->children())
        holes += t->gameObject()->name().rfind("Hole", 0) == 0;
    EXPECT_EQ(holes, 2);
    // Stuck again, the bird charges and launches as from the start.
    Drag(30);
    EXPECT_EQ(State(), BallState::BallState_Run);
}

TEST_F(PlayerControllTest, WoodHitsAreGradedByVerticalSpeedAndPerfectsMultiply) {
    MakePlayer();
    FlyTo(6);
    struct Case {
        float speed;
        int points, combo;
        std::vector<double> grade;  // empty: none posted
        float recoil;
    };
    // The size of the speed decides, not its sign. Below 2 a hit is perfect and earns 180 times
    // the combo, so three in a row give 180, 360 and 540. A speed of 5 earns 90 and resets the
    // combo, while 12 and more earn nothing. The recoil is 0.3 of the speed, with a cap: 10000
    // would give 3000 but stays at 2000.
    const Case cases[] = {{1.5f, 180, 1, {2, 1}, 0.45f},
                          {-1.5f, 360, 2, {2, 2}, 0.45f},
                          {0.0f, 540, 3, {2, 3}, 0},
                          {5, 90, 0, {1, 0}, 1.5f},
                          {1.9f, 180, 1, {2, 1}, 0.57f},
                          {12, 0, 0, {}, 3.6f},
                          {20, 0, 0, {}, 6},
                          {10000, 0, 0, {}, 2000}};
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ClearTrace();
        engine::RaycastHit hit;
        ASSERT_TRUE(player->TryFindTouchPoint(hit));
        // Set right before the hit, since the grade is taken from the body's velocity at that
        // moment.
        Body()->SetVelocity({0, c.speed, 0});
        player->HitOnWood(hit);
        total += c.points;
        EXPECT_EQ(player->GetCurrentScore(), total);
        EXPECT_EQ(player->currentPerfectCombo, c.combo);
        // A hit worth nothing still posts its score of 0; only the grade message is left out.
        EXPECT_EQ(Posted(MessageID::GAME_GET_SCORE), (std::vector<std::vector<double>>{{double(c.points)}}));
        auto grades = Posted(MessageID::GAME_GRADE);
        if (c.grade.empty()) {
            EXPECT_TRUE(grades.empty());
        } else {
            EXPECT_EQ(grades, (std::vector<std::vector<double>>{c.grade}));
        }
        EXPECT_NEAR(player->inertialForceCache, c.recoil, 1e-3);
    }
}

TEST_F(PlayerControllTest, AfterAPeckAtNothingTheNextWoodHitLeavesTheBeakOutForTheLean) {
    // The blocks stack upwards from the ground and -1 stands for a gap, so here wood reaches to 6,
    // the gap to 12, and wood goes on above it.
    MakePlayer({{Wood, 6}, {-1, 6}, {Wood, 30}});
    FlyTo(7);
    Tap();  // the gap: out and back in
    ASSERT_TRUE(FramesUntil([&] { return Body()->position().y >= 12.5f; }));
    // The second peck has to happen on the way up, in the same flight as the one into the gap.
    ASSERT_GT(Body()->velocity().y, 0);
    Tap();
    ASSERT_EQ(State(), BallState::BallState_AddForce);
    Frames(10);
    // The beak has to stay out while the bird hangs; the earlier peck must not leave behind a
    // retraction that plays now.
    EXPECT_TRUE(player->BallAnim->GetCurrentStateInfo(0).IsName("extended"));
    const float hanging = Body()->position().y;
    Press(270, 480);
    Frames();
    Move(270, 380);
    Frames(2);
    EXPECT_LT(Body()->position().y, hanging - 0.8f);  // the lean moves the bird
}

TEST_F(PlayerControllTest, StoneStopsTheBirdWhichFallsWithAVibrationAndLosesItsCombo) {
    MakePlayer({{Wood, 6}, {Stone, 3}, {Wood, 30}});
    // Given a value beforehand, because a combo that was already 0 could not show that the hit
    // clears it.
    player->currentPerfectCombo = 2;
    FlyTo(7);
    ClearTrace();
    Tap();
    EXPECT_EQ(State(), BallState::BallState_Run);
    EXPECT_NEAR(Body()->velocity().y, 0, 1e-4);
    EXPECT_TRUE(Body()->useGravity());
    EXPECT_EQ(player->currentPerfectCombo, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"hit"});
    EXPECT_EQ(Shocks().back(), "long 100/int 100");
    // The effect is moved to the place of the hit, so its height has to follow the bird's.
    EXPECT_NEAR(data->HitFailPSRoot->transform()->position().y, player->transform()->position().y, 1.0f);
    Frames(10);
    EXPECT_LT(Body()->velocity().y, -1);  // falling
}

TEST_F(PlayerControllTest, ABlockRemovedWithTheBirdStuckInItLetsTheBirdFallInsteadOfTakingIt) {
    // A crumbling block goes at the end of its crumble with whatever hangs in it; the bird lets go
    // first and falls from where it hangs, free to peck again.
    MakePlayer({{Wood, 6}, {Wood, 30}});
    Frames(2);
    engine::Transform* hold = player->transform()->parent();
    ASSERT_NE(hold, nullptr);
    // Climbs from the part the bird hangs on to the piece directly under the level root, as it is
    // the whole piece that gets released and destroyed.
    while (hold->parent() && hold->parent() != data->LevelRoot->transform())
        hold = hold->parent();
    // A Ref goes empty when its object is destroyed, so the check below can tell that the bird
    // outlived the block; the plain pointer could not.
    engine::Ref<PlayerControll> bird(player);
    const float y = Body()->position().y;
    LevelHooks::ReleasePlayerFrom(hold->gameObject());
    world.Destroy(hold->gameObject());
    Frames(10);
    ASSERT_TRUE(bird);
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_EQ(State(), BallState::BallState_Run);
    EXPECT_TRUE(Body()->useGravity());
    EXPECT_LT(Body()->position().y, y - 0.5f);

    // Another object going does not touch a bird that is not in it.
    Frames(1);
    engine::GameObject* other = data->LevelRoot->transform()->children().front()->gameObject();
    LevelHooks::ReleasePlayerFrom(other);
    EXPECT_EQ(State(), BallState::BallState_Run);
}

TEST_F(PlayerControllTest, ATapInFrontOfAGapFindsNothingAndKeepsTheCombo) {
    MakePlayer({{Wood, 6}, {-1, 6}, {Wood, 30}});
    player->currentPerfectCombo = 2;
    FlyTo(8);
    const float vy = Body()->velocity().y;
    // A launch is no peck; the first tap in flight is, whatever it meets (the HUD's hint then stops).
    EXPECT_FALSE(PlayerData::Instance()->IsPeckLearned());
    Tap();
    EXPECT_TRUE(PlayerData::Instance()->IsPeckLearned());
    EXPECT_EQ(State(), BallState::BallState_Run);
    // Unlike a hit on stone, a peck that meets nothing costs no combo.
    EXPECT_EQ(player->currentPerfectCombo, 2);
    EXPECT_LT(Body()->velocity().y, vy);  // flying on
    EXPECT_GT(Body()->velocity().y, 0);
}

TEST_F(PlayerControllTest, ACrateBreaksAndTheBirdFliesOn) {
    MakePlayer({{Wood, 6}, {CrateBlock, 4}, {Wood, 30}});
    engine::GameObject* crate = Piece("B03_Crate");
    ASSERT_TRUE(crate);
    FlyTo(6.5f, 60);
    ClearTrace();
    Tap();
    EXPECT_EQ(State(), BallState::BallState_Run);
    EXPECT_GT(Body()->velocity().y, 1);
    // The crate is switched off and not destroyed, which is why the pointer can still be read.
    EXPECT_FALSE(crate->activeSelf());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"broken"});
}

TEST_F(PlayerControllTest, ACrateWithoutItsBehaviourIsLoggedAndOnlyRetractsTheBeak) {
    MakePlayer({{Wood, 6}, {CrateBlock, 4}, {Wood, 30}});
    engine::GameObject* crate = Piece("B03_Crate");
    ASSERT_TRUE(crate);
    // Only the behaviour goes; the object stays in the wall, so the peck still finds something to
    // hit.
    world.Destroy(crate->GetComponent<Crate>());
    world.FlushDestroyed();
    player->currentPerfectCombo = 1;
    FlyTo(6.5f, 60);
    ClearTrace();
    Tap();
    EXPECT_EQ(State(), BallState::BallState_Run);
    EXPECT_TRUE(crate->activeSelf());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(player->currentPerfectCombo, 0);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().rfind("crate hit without a Crate", 0), 0u) << errors.back();
    Frames(2);
    EXPECT_EQ(player->BallAnim->GetCurrentStateInfo(0).name, "default");  // the beak is back
}

TEST_F(PlayerControllTest, GlassShattersAndCoinsAndRingsAreCollectedOnTheWayUp) {
    MakePlayer({{Wood, 6}, {Wood, 30}});
    record.GoldList = {{8, 0, 1, 2}};
    record.ScoreRingList = std::vector<ScoreRingInfo>{{15, 0, 2, 1}};
    record.GlassList = std::vector<GlassInfo>{{19, 2, 1}};
    // The record was changed after MakePlayer, so the level has to be prepared again for the new
    // pieces to appear.
    player->PrepareLevel(1);
    Frames();
    engine::GameObject* glass = Piece("Glass");
    ASSERT_TRUE(glass);
    // Coins may be left from earlier, so the gain is measured against this count.
    const int coins = PlayerData::Instance()->GetCoin();
    ClearTrace();
    Drag(100);
    ASSERT_TRUE(FramesUntil([&] { return !glass->activeSelf(); }));
    EXPECT_EQ(PlayerData::Instance()->GetCoin(), coins + 2);
    EXPECT_EQ(Posted(MessageID::GAME_GET_FREE_COIN), (std::vector<std::vector<double>>{{1}, {1}}));
    EXPECT_FALSE(glass->activeSelf());
    std::vector<std::string> sounds = Sounds();
    // Coins and the ring may add sounds on the way, so this looks for one name instead of
    // comparing the whole list.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "glassbroken"), sounds.end());
    Frames(10);
    EXPECT_EQ(Piece("ScoreRing"), nullptr);  // passed and gone
}

// ---- Power launch ----

TEST_F(PlayerControllTest, ABullseyeArmsAPowerLaunchThatFliesThroughThingsUntilItFalls) {
    MakePlayer({{Wood, 6}, {Target, 3}, {Wood, 150}});
    // The bullseye sits 1.5 up the target block: fly there and peck it.
    FlyTo(7.4f, 60);
    // Slowed by hand to 1, so that the hit is a gentle one at the height of the bullseye.
    Body()->SetVelocity({0, 1, 0});
    Tap();
    ASSERT_EQ(State(), BallState::BallState_AddForce);
    Frames(2);
    EXPECT_TRUE(player->BallAnim->GetCurrentStateInfo(2).IsName("greatFlash"));
    EXPECT_TRUE(player->PowerNoMovePS->isPlaying());
    // Charging in the flash widens the target view by half as much again.
    Press(270, 480);
    Frames();
    Move(270, 380);
    Frames();
    EXPECT_FLOAT_EQ(camera->TargetFov(), 60 + 95 * 1.5f);
    // Eases the drag back to 480 - 440 = 40 pixels, so that the drag's own share shows in the
    // launch speed.
    Move(270, 440);
    Frames();
    Release(270, 440);
    Frames();
    ASSERT_EQ(State(), BallState::BallState_Run);
    // The power launch adds one and a half times the full force to the drag: 40 + 150 = 190, well
    // above the normal cap of 100.
    EXPECT_FLOAT_EQ(Body()->velocity().y, 40 + 100 * 1.5f);
    EXPECT_TRUE(player->IsPowerFlight());
    // As a trigger the body reports what it touches but is not stopped by it.
    EXPECT_TRUE(BallCollider()->isTrigger());
    EXPECT_TRUE(player->PowerPS->isPlaying());
    EXPECT_FALSE(player->PowerNoMovePS->isPlaying());
    EXPECT_FALSE(player->NormalTrail->enabled());
    Frames(2);
    EXPECT_TRUE(player->BallAnim->GetCurrentStateInfo(2).IsName("default"));
    // The effect ending by itself does not leave the body passing through everything.
    player->PowerPS->Stop();
    ASSERT_TRUE(FramesUntil([&] { return Body()->velocity().y < 0; }));
    // One more frame gives the controller the chance to see the downward speed and end the power
    // flight.
    Frames();
    EXPECT_FALSE(BallCollider()->isTrigger());
    EXPECT_FALSE(player->IsPowerFlight());
    EXPECT_TRUE(std::any_of(infos.begin(), infos.end(),
                            [](const std::string& l) { return l.rfind("velocity y is ", 0) == 0; }));
}

TEST_F(PlayerControllTest, AGrazeOnTheWayUpNeverMovesTheBirdAwayFromTheWall) {
    // The bullseye stands a little out of the wall. A bird hanging close to the wall grazed it on a
    // full launch and was thrown far out in front of the wall: out of reach of the end point, it
    // could only climb and fall there for ever.
    MakePlayer({{Wood, 4}, {Target, 3}, {Wood, 150}});
    Frames();
    engine::Transform* hold = player->transform();
    hold->SetPosition(hold->position() + glm::vec3(0, 0, 0.95f));
    Frames();
    // Measured after the shift towards the wall and a frame to settle, so only movement during the
    // flight counts as drift.
    const float z = Body()->position().z;
    Drag(400);
    ASSERT_EQ(State(), BallState::BallState_Run);
    float drift = 0;
    // Looks at up to 240 frames and stops early once the flight is over.
    for (int i = 0; i < 240 && State() == BallState::BallState_Run; ++i) {
        Frames();
        drift = std::max(drift, std::fabs(Body()->position().z - z));
    }
    EXPECT_LT(drift, 1e-3f);
}

TEST_F(PlayerControllTest, APeckOrALevelPreparationEndsAPowerFlight) {
    for (bool byPeck : {true, false}) {
        SCOPED_TRACE(byPeck);
        // The gap runs from 6 to 36, so the peck below meets nothing and ends the power flight all
        // the same.
        MakePlayer({{Wood, 6}, {-1, 30}, {Wood, 30}});
        // Starts the flash directly, which arms the power launch without having to hit a bullseye
        // first.
        player->BallAnim->SetTrigger("greatFlash");
        Frames();
        Drag(40);
        ASSERT_TRUE(BallCollider()->isTrigger());
        Frames(5);
        if (byPeck) {
            Tap();
        } else {
            player->PrepareLevel(1);
        }
        EXPECT_FALSE(BallCollider()->isTrigger());
        EXPECT_FALSE(player->IsPowerFlight());
        EXPECT_FALSE(player->PowerPS->isPlaying());
        world.DestroyImmediate(player->gameObject());
    }
}

// ---- Deaths ----

TEST_F(PlayerControllTest, ADeadZoneKillsOnceThoughTheBodyThenLandsOnTheFloor) {
    MakePlayer({{Wood, 6}, {DeadZone, 2}, {Wood, 30}});
    // A score above the stored best, so that the death has something to save and post.
    player->currentScore = 300;
    FlyTo(6.6f, 30);
    ClearTrace();
    Tap();
    EXPECT_EQ(State(), BallState::BallState_Dead);
    EXPECT_EQ(camera->State(), CamState::Stay);
    EXPECT_TRUE(player->BallAnim->GetBool("dead"));
    EXPECT_EQ(Shocks().back(), "long 150/int 150");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"hit"});
    EXPECT_EQ(player->GetShowScore(), 300);
    ASSERT_TRUE(FramesUntil([&] { return Body()->position().y < -1.4f; }, 900));
    // Time for the dead body to touch the floor, which must not count as a second death.
    Frames(30);
    EXPECT_EQ(State(), BallState::BallState_Dead);
    // A single message shows that the landing did not report the score again.
    EXPECT_EQ(Posted(MessageID::GAME_BEST_SCORE), (std::vector<std::vector<double>>{{300}}));
    EXPECT_EQ(PlayerData::Instance()->GetBestScore(), 300);
    EXPECT_FALSE(std::any_of(infos.begin(), infos.end(),
                             [](const std::string& l) { return l.rfind("Dead by", 0) == 0; }));
}

TEST_F(PlayerControllTest, AFallToTheFloorKeepsTheBestScoreWhicheverSideHearsOfItFirst) {
    engine::GameObject* floorObject = world.Find("Floor");
    ASSERT_TRUE(floorObject);
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst);
        // Clears the best score the first round stored; otherwise 450 would be there already and
        // the second round would prove nothing.
        engine::PreferenceStore::Default().DeleteAll();
        PlayerData::Instance()->LoadData();
        MakePlayer();
        Drag(20);
        player->currentScore = 450;
        ClearTrace();
        // Made by hand with just the floor's object and transform, because a real contact would
        // not let the test choose which side is told first.
        engine::Collision touch;
        touch.gameObject = floorObject;
        touch.transform = floorObject->transform();
        auto playerSide = [&] { player->OnBodyCollisionEnter(touch); };
        auto floorSide = [&] { LevelHooks::Player()->OnGameFail(); };
        if (playerFirst) {
            playerSide();
            floorSide();
        } else {
            floorSide();
            playerSide();
        }
        EXPECT_EQ(State(), BallState::BallState_Dead);
        EXPECT_EQ(PlayerData::Instance()->GetBestScore(), 450);
        EXPECT_EQ(engine::PreferenceStore::Default().GetInt("BestScore", 0), 450);
        EXPECT_EQ(Posted(MessageID::GAME_BEST_SCORE), (std::vector<std::vector<double>>{{450}}));
        // Only the player's own contact writes this line, and only if the bird is still alive;
        // when the floor reports first, the later contact finds it dead. The floor's name follows
        // the text without a space.
        EXPECT_EQ(Logged("Dead by  collide floorFloor"), playerFirst);
        world.DestroyImmediate(player->gameObject());
        // Without this, the second round would find the line logged by the first.
        infos.clear();
    }
}

TEST_F(PlayerControllTest, ADeathBelowTheBestKeepsAndPostsTheStoredBest) {
    PlayerData::Instance()->SetBestScore(1000);
    MakePlayer();
    Drag(20);
    player->currentScore = 200;
    ClearTrace();
    // Nothing pecks here: the small hop ends in a fall to the floor, and 900 frames is the limit
    // for getting there.
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallState_Dead; }, 900));
    EXPECT_EQ(PlayerData::Instance()->GetBestScore(), 1000);
    // The message carries the stored best of 1000, not the 200 just scored.
    EXPECT_EQ(Posted(MessageID::GAME_BEST_SCORE), (std::vector<std::vector<double>>{{1000}}));
}

}  // namespace
}  // namespace peckish
