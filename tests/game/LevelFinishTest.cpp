// Checkpoints, their platforms and the end point on the game's content: when a checkpoint lights
// up, what its platform tells the player, and who finishes the level at the end ring.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/MessageID.h"
#include "game/level/CheckPoint.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

using level_test::LevelSceneTest;
using level_test::TestPlayer;

// Tests what happens around a checkpoint and the end ring, with a TestPlayer standing in for the
// game's player. The tests set its state, position and body by hand, step the world, and read back
// what the level code told it along with the captured log, sounds and messages. Checkpoints watch
// the player's position, while the platform and the end ring react to physics bodies, so those
// tests also need a ball in the world. SetUp creates the player after the base scene is ready.
class LevelFinishTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        player = Player(world);
    }
    // The first checkpoint of the whole-level template that has them.
    CheckPoint* SpawnCheckPoint() {
        engine::GameObject* level = Spawn("NewLevels/Prefab/Tower2", {0, 0, 0});
        engine::Transform* cp = level ? level->transform()->Find("CheckPoint0") : nullptr;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. A null result is passed on, and the tests stop on it themselves.
        EXPECT_TRUE(cp);
        return cp ? cp->gameObject()->GetComponent<CheckPoint>() : nullptr;
    }
    // Keeps just the end point's own log lines, in order. rfind with position 0 matches at the
    // start of the line only, so a line that merely contains the words is left out.
    std::vector<std::string> EndLines() const {
        std::vector<std::string> out;
        for (const std::string& line : infos) {
            if (line.rfind("end point", 0) == 0 || line.rfind("not pass", 0) == 0) out.push_back(line);
        }
        return out;
    }
    // Clearing the velocity keeps the body where it was put, and the two frames let physics notice
    // the new overlap. A trigger is entered by coming from outside, so a repeat entry needs a move
    // away first.
    void Teleport(engine::Rigidbody* body, const glm::vec3& at) {
        body->SetPosition(at);
        body->SetVelocity({0, 0, 0});
        Frames(world, 2);
    }

    TestPlayer* player = nullptr;
};

// The limit is strict: exactly 2 above leaves the collider off, 2.05 turns it on. Height alone is
// not enough either, as the first step shows with the ball 10 above in another state.
TEST_F(LevelFinishTest, ACheckPointLightsUpOnceTheFlyingBallIsTwoAbove) {
    CheckPoint* cp = SpawnCheckPoint();
    ASSERT_TRUE(cp);
    const float y = cp->transform()->position().y;
    engine::GameObject* lit = cp->transform()->Find("Lit")->gameObject();
    player->state = BallState::BallState_AddForce;  // stuck well above it: nothing
    player->playerPosition = {0, y + 10, 0};
    Frames(world, 2);
    EXPECT_FALSE(cp->box->enabled());
    EXPECT_FALSE(lit->activeSelf());
    player->state = BallState::BallState_Run;
    player->playerPosition = {0, y + 2, 0};
    Frames(world, 2);
    EXPECT_FALSE(cp->box->enabled());
    player->playerPosition = {0, y + 2.05f, 0};
    Frames(world, 2);
    EXPECT_TRUE(cp->box->enabled());
    EXPECT_TRUE(lit->activeSelf());
    player->playerPosition = {0, y - 5, 0};  // it stays lit
    Frames(world, 2);
    EXPECT_TRUE(cp->box->enabled());
}

TEST_F(LevelFinishTest, ThePlatformSetsTheLowestHeightAndDampsTheSpin) {
    CheckPoint* cp = SpawnCheckPoint();
    ASSERT_TRUE(cp);
    const float y = cp->transform()->position().y;
    player->state = BallState::BallState_Run;
    // Three above passes the limit of two, which switches on the collider the ball is to land on.
    player->playerPosition = {0, y + 3, 0};
    Frames(world);
    ASSERT_TRUE(cp->box->enabled());
    engine::Rigidbody* ball = Ball(world, {0, y + 1.5f, 0});
    ball->SetUseGravity(true);
    Frames(world, 30);
    // A single entry although the ball stays on the platform for many steps: the height is
    // reported once, while the spin damping below repeats during the contact.
    EXPECT_EQ(player->checkpointHeights, std::vector<float>{y + 1});
    EXPECT_GT(player->reduceYRots, 10);
    // The platform's top is 0.15 above its origin and the ball's centre another 0.5 above that.
    EXPECT_NEAR(ball->position().y, y + 0.15f + 0.5f, 0.05f);  // resting on it
    EXPECT_NE(std::find(infos.begin(), infos.end(), "cp was collide by Sphere"), infos.end());
}

TEST_F(LevelFinishTest, OnlyThePlayersFlyingBodyFinishesTheLevel) {
    data->EndRingRoot->transform()->SetPosition({0, 30, 0});
    engine::Rigidbody* other = Ball(world, {0, 26, 0});
    other->gameObject()->SetName("Pebble");
    // From 26 at 20 units a second, 15 frames of a fiftieth of a second carry it about 6 units,
    // through the ring at 30.
    other->SetVelocity({0, 20, 0});
    Frames(world, 15);
    EXPECT_EQ(EndLines(), std::vector<std::string>{"end point trigger by Pebble"});
    EXPECT_EQ(player->endGameShows, 0);

    engine::Rigidbody* ball = Ball(world, {0, 20, 0});
    player->body = ball;
    // In this state the player's own body enters the ring and is turned away, which leaves the
    // first "not pass" line.
    player->state = BallState::BallState_AddForce;
    Teleport(ball, {0, 30, 0});
    Teleport(ball, {0, 20, 0});
    player->state = BallState::BallState_Run;
    engine::Trace::SetCapture(true);
    Teleport(ball, {0, 30, 0});
    EXPECT_EQ(player->endGameShows, 1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"victory"});
    EXPECT_EQ(Messages(), (std::vector<std::vector<double>>{{MessageID::GAME_LEVEL_GOT_ENDING}}));
    Teleport(ball, {0, 20, 0});
    Teleport(ball, {0, 30, 0});  // in the finish now: a second entry only logs
    EXPECT_EQ(player->endGameShows, 1);
    // Read in pairs: the first Sphere entry is refused, the second has no refusal because it
    // finishes the level, and the third is refused since the player's state has moved on to
    // BallSate_JumpToFloor.
    EXPECT_EQ(EndLines(), (std::vector<std::string>{
                              "end point trigger by Pebble", "end point trigger by Sphere",
                              "not pass, state is  BallState_AddForce", "end point trigger by Sphere",
                              "end point trigger by Sphere", "not pass, state is  BallSate_JumpToFloor"}));
}

}  // namespace
}  // namespace peckish
