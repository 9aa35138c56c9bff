// The camera that follows the bird, the level finish with the chest payout, the shown score, the
// progress bar and the preparation of a level from any state, on the player demo scene's content.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "game/level/CoinControll.h"
#include "game/level/TreasureChest.h"
#include "tests/game/PlayerTestSupport.h"

namespace peckish {
namespace {

using namespace player_test;

// Each test flies the bird through queued pointer events and world ticks of 1/60 s, then compares
// body, camera, trace and log with worked-out numbers. Queued input takes effect only in the next
// Frames() call, so durations are counted in frames. Body() and State() dereference the player, so
// MakePlayer has to run before them. MakePlayer also builds a level, and its messages stay in the
// captured trace, so tests that count messages call ClearTrace just before the step they check.
// Some tests skip the flight by setting the body's velocity or calling a player method directly.
class PlayerFinishTest : public PlayerTest {
protected:
    float Fov() const { return camera->FieldOfView(); }
    // Launches, pecks into the wood at the top of a small hop: stuck again with the camera following.
    void StickAgain() {
        // The small launch is left to slow below 1 unit a second, so the tap comes near the top,
        // where the bird hardly moves. The assertions return from this helper only; the calling
        // test runs on.
        Drag(20);
        ASSERT_TRUE(FramesUntil([&] { return Body()->velocity().y < 1.0f; }));
        Tap();
        ASSERT_EQ(State(), BallState::BallState_AddForce);
        ASSERT_EQ(camera->State(), CamState::Follow);
    }
    // Leaves the pointer down, so the caller must release it, at the height reached, to launch.
    // The frame after the press lets it be handled before the move arrives. The frame that handles
    // the move counts among `frames`.
    void Hold(float pixels, int frames) {
        Press(270, 480);
        Frames();
        Move(270, 480 - pixels);
        Frames(frames);
    }
};

// ---- Camera ----

TEST_F(PlayerFinishTest, BeforeTheFirstLaunchTheViewStaysWhileTheTargetWidens) {
    MakePlayer();
    const glm::vec3 start = camera->transform()->position();
    Hold(100, 30);
    // Without a launch the camera does not follow yet, so the drag raises only the target; the
    // shown angle stays at 60.
    EXPECT_NE(camera->State(), CamState::Follow);
    EXPECT_FLOAT_EQ(camera->TargetFov(), 155);
    EXPECT_FLOAT_EQ(Fov(), 60);
    EXPECT_EQ(camera->transform()->position(), start);
}

TEST_F(PlayerFinishTest, FollowingTheViewWidensTenDegreesASecondAndNarrowsTwiceAsFast) {
    MakePlayer();
    StickAgain();
    Hold(100, 30);  // half a second at a target of 155
    // 30 frames at ten degrees a second add 5 to the starting 60. The tolerance of 0.4 allows for
    // about two frames, at a sixth of a degree each.
    EXPECT_NEAR(Fov(), 65, 0.4f);
    Release(270, 380);
    Frames();
    EXPECT_FLOAT_EQ(camera->TargetFov(), 60);
    // Read after the frame that handled the release, when the target is already back at 60. The
    // next six frames are a tenth of a second, which at twenty degrees a second takes off 2.
    const float before = Fov();
    Frames(6);
    EXPECT_NEAR(Fov(), before - 2, 0.05f);
    // A full second could narrow the view by 20 degrees, far more than the few that are left, so
    // this also checks that it stops at 60 and does not run past it.
    Frames(60);
    EXPECT_NEAR(Fov(), 60, 0.2f);
}

TEST_F(PlayerFinishTest, TheViewStopsBelowOneEightyWhileTheTargetStaysAsSet) {
    MakePlayer();
    Drag(60);
    ASSERT_EQ(camera->State(), CamState::Follow);
    camera->SetTargetFov(202.5f);
    // From 178, half a second at ten degrees a second would lead to 183, so the limit is met
    // within the 30 frames. The target must keep its 202.5, as only the shown angle is limited.
    camera->controllCamera->SetFieldOfView(178);
    Frames(30);
    EXPECT_FLOAT_EQ(Fov(), engine::Camera::kMaxFieldOfView);
    EXPECT_FLOAT_EQ(camera->TargetFov(), 202.5f);
}

TEST_F(PlayerFinishTest, TheCameraKeepsTheOffsetOfTheFirstLaunchAndFollowsTheBird) {
    MakePlayer();
    const glm::vec3 start = camera->transform()->position();
    const glm::vec3 bird = player->transform()->position();
    Drag(60);
    const float yDis = camera->StartYDis, xDis = camera->StartXDis;
    // The offset is the camera's height above the bird as both stood before the drag, so the
    // launch itself must not leak into it.
    EXPECT_FLOAT_EQ(yDis, start.y - bird.y);
    engine::GameObject* other = world.CreateObject("Other");
    other->transform()->SetPosition({5, 50, 0});
    // Following is already on, so a second request with another object must change neither the
    // target nor the stored offset.
    camera->StartFollow(other);
    EXPECT_EQ(camera->followTarget.get(), player->gameObject());
    EXPECT_FLOAT_EQ(camera->StartYDis, yDis);
    // The bird moves on in these frames. The camera must keep its x and y offset to it, while its
    // z stays where the scene put it.
    Frames(10);
    const glm::vec3 p = camera->transform()->position();
    EXPECT_NEAR(p.y, player->transform()->position().y + yDis, 1e-3);
    EXPECT_NEAR(p.x, player->transform()->position().x + xDis, 1e-3);
    EXPECT_FLOAT_EQ(p.z, start.z);
}

TEST_F(PlayerFinishTest, ACameraResetBeforeItsFirstFrameKeepsItsPose) {
    engine::GameObject* go = world.CreateObject("SecondCamera");
    go->transform()->SetPosition({5, 6, 7});
    go->AddComponent<engine::Camera>();
    auto* cam = go->AddComponent<CameraControll>();
    // No frame runs between adding the component and this call, so a start pose recorded in a
    // first frame does not exist yet. Restoring an unset one would move the camera away from (5,
    // 6, 7).
    cam->Restart();
    EXPECT_EQ(go->transform()->position(), glm::vec3(5, 6, 7));
}

// ---- Finish ----

TEST_F(PlayerFinishTest, TheFinalJumpIsFifteenToThirtyUpAndLastsAsLongAsItRisesAndFalls) {
    // A full or a power launch through the end point is thrown no harder than 30: two seconds at most.
    for (auto [speed, u, seconds] : {std::tuple{9.0f, 15.0f, 1.0f},
                                     {24.0f, 24.0f, 1.6f},
                                     {30.0f, 30.0f, 2.0f},
                                     {95.0f, 30.0f, 2.0f},
                                     {240.0f, 30.0f, 2.0f}}) {
        // The upward speed is held between 15 and 30: 9 becomes 15, 24 stays, 95 becomes 30. The
        // time is that speed divided by 15, which is 2u/g for a gravity of 30, so 24 gives 1.6
        // seconds.
        SCOPED_TRACE(speed);
        MakePlayer();
        Drag(60);
        Body()->SetVelocity({0, speed, 0});
        player->EndGameShow();
        EXPECT_EQ(State(), BallState::BallSate_JumpToFloor);
        EXPECT_FLOAT_EQ(Body()->velocity().y, u);
        EXPECT_FLOAT_EQ(player->AllChestTime, seconds);
        EXPECT_EQ(camera->State(), CamState::Stay);
        // MakePlayer does not remove an earlier player, so each round destroys its own at once;
        // otherwise two birds would share the world.
        world.DestroyImmediate(player->gameObject());
    }
}

TEST_F(PlayerFinishTest, TheGlideDrawsTheBirdToTheMiddleAndOntoThePlatform) {
    MakePlayer();
    Drag(60);
    // Two units off the middle gives the glide a sideways distance to cover. The speed of 15 is
    // the lowest the final jump uses and makes it last exactly one second.
    Body()->SetPosition({2, Body()->position().y, 0});
    Body()->SetVelocity({0, 15, 0});
    player->EndGameShow();
    ASSERT_FLOAT_EQ(player->startChestX, 2);
    Frames(30);  // half of the second the jump lasts
    // Halfway through the jump, x has gone from 2 to 1 on its way to 0, and z from 0 to 3 on its
    // way to 6.
    EXPECT_NEAR(Body()->position().x, 1, 0.05f);
    EXPECT_NEAR(Body()->position().z, 3, 0.1f);
    // The player's object and its physics body are separate transforms; the glide has to move both
    // and keep them two units apart in z.
    EXPECT_NEAR(player->transform()->position().z, Body()->position().z + 2, 1e-3);
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallState_WaitCamGotoChest; }, 60));
    const float top = data->EndRingRoot->transform()->position().y;
    EXPECT_NEAR(Body()->position().x, 0, 1e-3);
    EXPECT_NEAR(Body()->position().y, top, 1e-3);
    EXPECT_NEAR(Body()->position().z, 6, 1e-3);
    EXPECT_EQ(camera->State(), CamState::GoToChest);
}

TEST_F(PlayerFinishTest, TheEndPointThrowsTheBirdOnThePlatformTheCameraSwingsAndTheChestPays) {
    MakePlayer({{Wood, 6}, {Wood, 4}});
    maker->currentLevelInfo.LevelBonusGoldNum = 0;  // pays 1 all the same
    const int coins = PlayerData::Instance()->GetCoin();
    Drag(40);
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallSate_JumpToFloor; }));
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallState_WaitCamGotoChest; }, 120));
    // Both points are read while the bird waits for the camera, so the end of the swing can be
    // worked out from where it began.
    const glm::vec3 pivot = data->EndPlatRoot->transform()->position();
    const glm::vec3 from = camera->StartGoToChestPos;
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallState_GetBonus; }, 90));
    EXPECT_EQ(camera->State(), CamState::Stay);
    // The camera's offset from the platform is turned by -30 degrees about the vertical axis and
    // added back to the platform's position, so its distance and height do not change.
    const glm::vec3 expected = pivot + engine::EulerToQuat({0, -30, 0}) * (from - pivot);
    EXPECT_NEAR(glm::distance(camera->transform()->position(), expected), 0, 1e-3);
    EXPECT_NEAR(Fov(), 30, 1);
    ClearTrace();
    // Without a touch the chest pays after three seconds; its lid springs open as it does.
    TreasureChest* chest = world.FindObjectOfType<TreasureChest>();
    ASSERT_TRUE(chest);
    engine::Transform* lid = chest->transform()->Find("Lid");
    engine::GameObject* treasure = chest->transform()->Find("Treasure")->gameObject();
    // 179 frames are just under three seconds, so nothing may have been paid yet. The two frames
    // after the lid check bring it to 181, just past the limit.
    Frames(179);
    EXPECT_EQ(State(), BallState::BallState_GetBonus);
    EXPECT_FALSE(treasure->activeSelf());
    // The height of the lid's own up axis is the cosine of its tilt: 1 when shut, 0.5 at 60
    // degrees.
    auto lidUp = [&] { return (lid->localRotation() * glm::vec3(0, 1, 0)).y; };
    EXPECT_NEAR(lidUp(), 1, 1e-4f);
    Frames(2);
    EXPECT_EQ(State(), BallState::BallState_ShowBonusCoin);
    EXPECT_TRUE(player->BallAnim->GetBool("bonus"));
    EXPECT_EQ(PlayerData::Instance()->GetCoin(), coins + 1);
    // The bonus is stored with the level it ends, when that is passed: not yet.
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt("Coin"), coins);
    EXPECT_EQ(Posted(MessageID::GAME_GET_FREE_COIN), (std::vector<std::vector<double>>{{1}}));
    Frames(15);
    EXPECT_TRUE(chest->opened());
    EXPECT_TRUE(treasure->activeSelf());
    EXPECT_LT(lidUp(), 0.5f);  // turned up and back past 60 degrees
    int chestCoins = 0;
    for (engine::GameObject* root : world.roots())
        chestCoins += root->GetComponent<CoinControll>() != nullptr;
    EXPECT_EQ(chestCoins, 1);
}

TEST_F(PlayerFinishTest, AFallingLastBlockCarriesTheEndDownAndTheLevelEndsOnIt) {
    // A falling level whose last block drops two units into the gap above the start block: the end
    // ring and the end platform ride it down, and the bird flies through the ring onto the platform.
    std::ifstream file(std::string(PECKISH_SOURCE_DIR) + "/tests/game/fixtures/levels/FallingEnd.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    std::optional<LevelConfig> fixture = LevelConfig::Parse(text.str(), "FallingEnd", &error);
    ASSERT_TRUE(fixture) << error;
    MakePlayer();
    // The level builder reads `record` at the moment it is called, so the fixture has to be in
    // place before PrepareLevel. The level MakePlayer built from its default blocks is replaced.
    record = *fixture;
    player->PrepareLevel(1);
    engine::GameObject* block = Piece("B11_LooseWood");
    ASSERT_TRUE(block);
    engine::Transform* ring = data->EndRingRoot->transform();
    engine::Transform* plat = data->EndPlatRoot->transform();
    EXPECT_EQ(ring->parent(), block->transform());
    EXPECT_EQ(plat->parent(), block->transform());
    // The ring starts at 10 and must end at 8 when the block rests at 6, so it stays two units
    // above the block throughout the fall.
    EXPECT_NEAR(ring->position().y, 10, 1e-4f);

    Frames(90);  // down and at rest on the start block
    EXPECT_NEAR(block->transform()->position().y, 6, 0.02f);
    EXPECT_NEAR(ring->position().y, 8, 0.02f);
    EXPECT_NEAR(plat->position().y, 8, 0.02f);
    // Another second at rest shows that the ring does not sink or creep once the block has landed.
    Frames(60);
    EXPECT_NEAR(ring->position().y, 8, 0.02f);

    Drag(40);
    for (int i = 0; i < 120; ++i) {
        Frames();
        if (i % 5 == 0)
            printf("DBG %d state %d y %.3f z %.3f ring %.3f\n", i, (int)State(), Body()->position().y,
                   Body()->position().z, ring->position().y);
    }
    for (auto& l : infos)
        printf("INFO %s\n", l.c_str());
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallSate_JumpToFloor; }, 60));
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallState_WaitCamGotoChest; }, 240));
    EXPECT_NEAR(Body()->position().y, plat->position().y, 0.3f);
    ASSERT_TRUE(FramesUntil([&] { return State() == BallState::BallState_GetBonus; }, 90));
    // The bird sits on the platform, and the block it stands on has not moved.
    EXPECT_NEAR(Body()->position().y, plat->position().y + 0.5f, 0.05f);
    EXPECT_NEAR(block->transform()->position().y, 6, 0.02f);
}

TEST_F(PlayerFinishTest, ATouchWhileWaitingStartsThePayoutAtOnce) {
    MakePlayer();
    maker->currentLevelInfo.LevelBonusGoldNum = 5;
    // Enters the wait directly, without a flight or a final jump. The ten frames that follow are
    // far short of three seconds, so the payout can only come from the tap.
    player->WaitGotoChest();
    Frames(10);
    ClearTrace();
    Tap();
    EXPECT_EQ(State(), BallState::BallState_ShowBonusCoin);
    EXPECT_EQ(Posted(MessageID::GAME_GET_FREE_COIN), (std::vector<std::vector<double>>{{5}}));
    // Logged compares whole lines, so the trailing space is part of the expected text.
    EXPECT_TRUE(Logged("coin show "));
}

// ---- Score and progress ----

TEST_F(PlayerFinishTest, TheShownScoreCountsUpEightAFrameAndStopsAtTheScore) {
    MakePlayer();
    player->currentScore = 100;
    ClearTrace();
    std::vector<int> shown;
    for (int i = 0; i < 14; ++i) {
        Frames();
        shown.push_back(player->GetShowScore());
    }
    // Twelve steps of eight reach 96; the thirteenth would give 104 and is cut to 100. The
    // fourteenth frame changes nothing and posts nothing, hence 13 messages for 14 frames.
    EXPECT_EQ(shown, (std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100, 100}));
    auto posted = Posted(MessageID::GAME_SCORE);
    ASSERT_EQ(posted.size(), 13u);
    EXPECT_EQ(posted.back(), std::vector<double>{100});
}

TEST_F(PlayerFinishTest, ProgressRunsFromTheStartToTheRingAndIsZeroWithoutAClimb) {
    MakePlayer();
    ClearTrace();
    Drag(60);
    Frames(20);
    auto progress = Posted(MessageID::GAME_PROGRESS);
    ASSERT_FALSE(progress.empty());
    const float top = data->EndRingRoot->transform()->position().y;
    // The share climbed is measured from the start height of 4: 0 there and 1 at the ring. With a
    // ring at 24, for instance, a bird at 14 would be at 0.5.
    EXPECT_NEAR(progress.back()[0], (player->transform()->position().y - 4) / (top - 4), 0.05);
    // A ring at the start height leaves nothing to climb.
    data->EndRingRoot->transform()->SetPosition({0, 4, 0});
    // The climb is now 4 - 4 = 0. A plain division by it would post infinity or NaN, and neither
    // equals the 0 expected here.
    ClearTrace();
    Frames(5);
    for (const auto& p : Posted(MessageID::GAME_PROGRESS))
        EXPECT_EQ(p, std::vector<double>{0});
}

// ---- Level preparation ----

TEST_F(PlayerFinishTest, PreparingALevelFromAnyStateHangsTheBirdInTheNewStartBlock) {
    enum class From { Flying, Dead, Chest };
    for (From from : {From::Flying, From::Dead, From::Chest}) {
        SCOPED_TRACE(static_cast<int>(from));
        MakePlayer();
        const glm::vec3 start = player->transform()->position();
        const glm::vec3 camStart = camera->transform()->position();
        Drag(100);
        Frames(30);
        if (from == From::Dead) player->OnGameFail();
        if (from == From::Chest) {
            player->EndGameShow();
            Frames(5);
        }
        // A score carried into the next level has to be shown at once. Counting up from 0 by eight
        // a frame would take 90 frames, yet 720 is expected before any frame has run.
        player->currentScore = 720;
        // Only a start block now: seen from where the bird was, the ray would find nothing new.
        SetLevel({{Wood, 6}});
        ClearTrace();
        player->PrepareLevel(2);
        EXPECT_EQ(State(), BallState::BallState_Start);
        EXPECT_EQ(player->transform()->position(), start);
        EXPECT_EQ(Body()->velocity(), glm::vec3(0.0f));
        EXPECT_EQ(player->YRotateCache, 0);
        EXPECT_FALSE(Body()->useGravity());
        EXPECT_EQ(player->GetShowScore(), 720);
        EXPECT_EQ(camera->transform()->position(), camStart);
        EXPECT_FLOAT_EQ(Fov(), 60);
        EXPECT_FLOAT_EQ(player->MinY, -6);
        engine::Transform* block = player->transform()->parent();
        ASSERT_TRUE(block);
        // Pieces of the old level can still exist while they wait to be destroyed. The bird must
        // hang on a new block, or it would lose its parent when they go.
        EXPECT_FALSE(block->gameObject()->destroyPending());
        // This message carries a second value, 0, unlike the single value posted while the score
        // counts up.
        EXPECT_EQ(Posted(MessageID::GAME_SCORE).back(), (std::vector<double>{720, 0}));
        EXPECT_EQ(Posted(MessageID::GAME_LEVEL_START).size(), 1u);
        // The animator needs a tick before its current state can be read as "extended".
        Frames();
        EXPECT_EQ(player->BallAnim->GetCurrentStateInfo(0).name, "extended");
        // The flight trail starts afresh at the start: no streak from where the bird was.
        if (engine::TrailRenderer* trail = player->NormalTrail.get()) {
            for (const engine::TrailRenderer::Point& p : trail->points())
                EXPECT_LT(glm::distance(p.position, Body()->position()), 0.5f);
        } else {
            // A missing trail fails the test, so the check on its points cannot be skipped
            // unnoticed.
            ADD_FAILURE() << "the player template has no trail";
        }
        // A fresh launch shows that the prepared level can really be played, whichever state came
        // before.
        Drag(30);
        EXPECT_EQ(State(), BallState::BallState_Run);
        world.DestroyImmediate(player->gameObject());
    }
}

TEST_F(PlayerFinishTest, AStartWithoutWoodIsLoggedAndLeavesTheBirdHangingFree) {
    // The start block is stone, and the wood above it must not count as a place to stick.
    MakePlayer({{Stone, 6}, {Wood, 30}});
    EXPECT_TRUE(Logged("no touch point find when level start"));
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_EQ(State(), BallState::BallState_Start);
    EXPECT_FALSE(Body()->useGravity());
    // With gravity on, half a second would drop the bird by whole units; staying at 4 shows that
    // it hangs without a parent.
    Frames(30);
    EXPECT_NEAR(Body()->position().y, 4, 1e-4);
}

}  // namespace
}  // namespace peckish
