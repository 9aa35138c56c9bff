// The blocks' own rules on the game's piece templates: crumbling behind the ball in levels of type 2
// (blocks, target blocks, stone, branches), crates bursting, glass shattering once, and the floor.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "game/level/BaseBlock.h"
#include "game/level/Crate.h"
#include "game/level/Glass.h"
#include "game/level/Metal.h"
#include "game/level/TargetBlock.h"
#include "game/level/branch.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

using level_test::LevelSceneTest;
using level_test::TestPlayer;

// Spawns single piece templates into a test level and checks how each one breaks: its flags, its
// whole and broken models, and the speed and spin of its fragments. The pieces take the level's
// type and height from the level maker and the ball's position and state from the test player, and
// the tests set both by hand. Crumbling tests set the level before they spawn, then step frames of
// a chosen length. Breaking methods are often called directly, so the fragments' speeds can be
// read before a physics step alters them.
constexpr const char* kWood = "Prefabs/Level/Blocks/B01_Wood";
constexpr const char* kStone = "Prefabs/Level/Blocks/B02_Stone";
constexpr const char* kTarget = "Prefabs/Level/Blocks/B06_Target";
constexpr const char* kCrate = "Prefabs/Level/Blocks/B03_Crate";
constexpr const char* kGlass = "Prefabs/Level/Blocks/B04_Glass";

class LevelBlocksTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        // The base set-up comes first, because the player is created in the world it prepares.
        player = Player(world);
    }
    // The level the blocks were built for.
    void Level(int type, float height) {
        // Writes just the two values that the crumbling rules need; no level is built from them.
        maker->currentLevelInfo.LevelType = type;
        maker->currentLevelInfo.LevelHeight = height;
    }
    // Frames of `dt` seconds.
    void Run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The world takes both the step and the total time, so the clock runs on across the
            // cases of a test and time does not jump back.
            clock += dt;
            world.Tick(dt, clock);
        }
    }
    // The fragments of a broken block (its dust and splinters are effects, not fragments).
    static std::vector<engine::Rigidbody*> Fragments(const engine::GameObject* group) {
        std::vector<engine::Rigidbody*> out;
        // Looks at direct children alone; a body nested deeper would not be counted.
        for (engine::Transform* t : group->transform()->children())
            if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody>()) out.push_back(body);
        return out;
    }

    TestPlayer* player = nullptr;
    double clock = 0;
};

TEST_F(LevelBlocksTest, OnlyBlocksMoreThanEightBelowTheTopOfACrumblingLevelAreArmed) {
    // With a height of 50 the limit lies at 50 - 8 = 42. A block exactly there stays unarmed and
    // one at 41.9 is armed. Types 0 and 1 do not arm even at 10, far below the limit.
    struct Case {
        int type;
        float y;
        bool armed;
    } cases[] = {{2, 42, false}, {2, 41.9f, true}, {1, 10, false}, {0, 10, false}};
    for (const Case& c : cases) {
        Level(c.type, 50);
        auto* block = Spawn(kWood, {0, c.y, 4})->GetComponent<BaseBlock>();
        Run(0.02f);
        EXPECT_EQ(block->isSelfDestruction, c.armed) << c.type << " at " << c.y;
    }
}

TEST_F(LevelBlocksTest, ABlockCrumblesOnceTheBallIsMoreThanFourAboveAndGoesAfterThreeSeconds) {
    Level(2, 50);
    engine::GameObject* go = Spawn(kWood, {0, 10, 4});
    auto* block = go->GetComponent<BaseBlock>();
    engine::Ref<engine::GameObject> handle(go);
    player->ballPosition = {0, 14, 0};
    player->state = BallState::BallState_AddForce;  // a stuck ball counts for ordinary blocks
    // The ball is exactly 4 above the block, 14 against 10, which is not yet enough; 14.01 is.
    // Steps of 0.25 add up without rounding error, so the three-second limit further down is met
    // exactly: 12 steps make 3.0 and the thirteenth passes it.
    Run(0.25f);
    EXPECT_FALSE(block->isSelfDestroyed);
    player->ballPosition = {0, 14.01f, 0};
    Run(0.25f);
    ASSERT_TRUE(block->isSelfDestroyed);
    EXPECT_FALSE(block->WholeBase->activeSelf());
    EXPECT_TRUE(block->FragBase->activeSelf());
    Run(0.25f, 11);  // 3 seconds in all, counting the crumbling frame: not more than 3
    EXPECT_TRUE(handle);
    Run(0.25f);
    EXPECT_FALSE(handle);
}

TEST_F(LevelBlocksTest, StoneCrumblesOncePushingItsFragmentsOut) {
    Level(2, 50);
    auto* stone = Spawn(kStone, {0, 10, 4})->GetComponent<Metal>();
    Run(0.02f);
    ASSERT_TRUE(stone->isSelfDestruction);
    player->ballPosition = {0, 20, 0};
    // Taken from the intact model before it breaks, as the push is measured from this point.
    const glm::vec3 centre = stone->WholeBase->transform()->position();
    stone->SelfDestruction();
    for (engine::Rigidbody* f : Fragments(stone->FragBase.get())) {
        glm::vec3 away = f->position() - centre;
        // Strength 1, radius 2, falling off with the distance from the intact model's centre.
        EXPECT_NEAR(glm::length(f->velocity()), std::max(0.0f, 1 - glm::length(away) / 2), 1e-4f);
        // A fragment 0.5 from the centre gets a speed of 0.75, and one 2 or more away gets none,
        // so it has no direction to check.
        if (glm::length(f->velocity()) > 0) {
            EXPECT_GT(glm::dot(f->velocity(), away), 0);
        }
    }
    Run(0.02f);  // already crumbled: the update does not push again
    EXPECT_TRUE(stone->isSelfDestroyed);
}

TEST_F(LevelBlocksTest, ATargetBlockCrumblesOnlyWhileTheBallFlies) {
    Level(2, 60);
    auto* target = Spawn(kTarget, {0, 10, 4})->GetComponent<TargetBlock>();
    // An ordinary block at the same spot is the control: it crumbles in the frame in which the
    // target block still waits, so the ball's state is what holds the target back.
    auto* plain = Spawn(kWood, {0, 10, 4})->GetComponent<BaseBlock>();
    player->ballPosition = {0, 30, 0};
    player->state = BallState::BallState_AddForce;
    Run(0.02f);
    EXPECT_FALSE(target->isSelfDestroyed);
    EXPECT_TRUE(plain->isSelfDestroyed);
    auto* piece = target->Target->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(piece->isKinematic());
    player->state = BallState::BallState_Run;
    Run(0.02f);
    EXPECT_TRUE(target->isSelfDestroyed);
    EXPECT_FALSE(piece->isKinematic());  // the bullseye drops
}

TEST_F(LevelBlocksTest, BranchesFallOffInCrumblingLevelsOnly) {
    // The side decides the fall: 3.5 spins at -20 and moves towards positive x, while 0.1 already
    // counts with the other side and spins at +20. The last case is a level of type 1, where the
    // branch stays up.
    struct Case {
        int type;
        float x;
        bool falls;
        float spin;
    } cases[] = {{2, 3.5f, true, -20}, {2, 0.1f, true, 20}, {2, -3.5f, true, 20}, {1, 3.5f, false, 0}};
    for (const Case& c : cases) {
        Level(c.type, 100);  // a branch is armed whatever its height
        engine::GameObject* go = Spawn("Prefabs/Level/Branch", {c.x, 90, 6});
        auto* b = go->GetComponent<branch>();
        player->ballPosition = {0, 95, 0};
        player->state = BallState::BallState_AddForce;
        Run(0.02f);
        EXPECT_FALSE(b->isSelfDestroyed);
        player->state = BallState::BallState_Run;
        auto* body = go->GetComponent<engine::Rigidbody>();
        // Cleared so that the motion read after the next frame comes from the fall and not from
        // earlier frames.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        Run(0.02f);
        SCOPED_TRACE(c.x);
        EXPECT_EQ(b->isSelfDestroyed, c.falls);
        if (!c.falls) continue;
        EXPECT_EQ(go->transform()->parent(), nullptr);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_NEAR(body->angularVelocity().z, c.spin, 1.0f);
        EXPECT_EQ(body->velocity().x > 0, c.x > 0.1f);
    }
}

TEST_F(LevelBlocksTest, ACrateBurstsIntoTheLevelRoot) {
    engine::GameObject* go = Spawn(kCrate, {0, 10, 4});
    auto* crate = go->GetComponent<Crate>();
    // Fetched before the burst, which moves the fragments out from under the crate.
    engine::GameObject* fragments = crate->FragBase.get();
    const glm::vec3 centre = crate->WholeBase->transform()->position();
    crate->OnBeakHit();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(crate->rigidbody->isKinematic());
    EXPECT_TRUE(fragments->activeInHierarchy());
    // The crate object is switched off, and children of an inactive object are inactive too, so
    // the fragments have to hang under the level root to remain visible.
    EXPECT_EQ(fragments->transform()->parent(), data->LevelRoot->transform());
    for (engine::Rigidbody* f : Fragments(fragments)) {
        glm::vec3 away = f->position() - centre;
        // Strength 10 falls off over a radius of 10: a fragment 2 units from the centre leaves at
        // 10 * (1 - 0.2) = 8.
        EXPECT_NEAR(glm::length(f->velocity()), 10 * (1 - glm::length(away) / 10), 1e-3f);
        glm::vec3 spin = f->angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(spin[axis], 0);
            EXPECT_LE(spin[axis], 1.8f);
        }
    }
    Run(0.02f, 10);  // the pieces stay in the level
    EXPECT_TRUE(fragments->activeInHierarchy());
}

TEST_F(LevelBlocksTest, GlassShattersOnceGentlyThroughATriggerAndHardThroughASolidContact) {
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        // Done in each pass, since each one expects exactly one sound at its end.
        engine::Trace::SetCapture(true);
        engine::GameObject* pane = Spawn(kGlass, {0, 10, 0});
        auto* glass = pane->GetComponent<Glass>();
        // The game's panes are triggers the ball flies through; a pane made solid stops the ball.
        auto* paneCollider = glass->WholeBase->GetComponent<engine::Collider>();
        ASSERT_TRUE(paneCollider->isTrigger());
        paneCollider->SetIsTrigger(trigger);
        engine::Rigidbody* ball = Ball(world, {0, 8, 0});
        ball->SetVelocity({0, 10, 0});
        // The ball starts 2 units below the pane and rises about 0.2 a frame, so it arrives within
        // some ten frames; 30 is a bound that keeps a missed contact from looping forever.
        for (int i = 0; i < 30 && !glass->shattered(); ++i)
            Run(0.02f);
        ASSERT_TRUE(glass->shattered());
        if (trigger) {
            EXPECT_GT(ball->velocity().y, 5.0f);  // through, not stopped
        }
        EXPECT_FALSE(pane->activeSelf());
        EXPECT_EQ(glass->FragBase->transform()->parent(), data->LevelRoot->transform());
        const float speed = trigger ? 5.0f : 20.0f;
        for (engine::Rigidbody* f : Fragments(glass->FragBase.get())) {
            // Out from a centre below the pane (one unit, or six for the hard shatter), spinning along it.
            EXPECT_NEAR(glm::length(f->velocity()), speed, 0.5f);
            EXPECT_GT(f->velocity().y, 0);
        }
        // Both other ways of breaking are tried on a pane that is already gone; a second shatter
        // would add a second sound.
        glass->RushDestruction();
        glass->SelfDestruction();
        EXPECT_EQ(Sounds(), std::vector<std::string>{"glassbroken"});
        world.Destroy(ball->gameObject());
        // Destruction needs a frame to take effect, and the old ball must be gone before the next
        // pane appears in the same place.
        Run(0.02f);
    }
}

TEST_F(LevelBlocksTest, AGlassFragmentAtTheBurstCentreGetsNoDirection) {
    auto* glass = Spawn(kGlass, {0, 10, 0})->GetComponent<Glass>();
    engine::Transform* shard = glass->FragBase->transform()->GetChild(0);
    shard->SetPosition({0, 9, 0});  // the gentle burst's centre: the pane's height minus its scale of 1
    glass->RushDestruction();
    auto* body = shard->gameObject()->GetComponent<engine::Rigidbody>();
    // Normalising a zero offset would give NaN, which compares unequal to zero, so this exact
    // comparison catches that too.
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
}

TEST_F(LevelBlocksTest, TheFloorKillsOnlyTheBall) {
    // A fail needs the name and the layer together; the second case changes only the name and the
    // third only the layer.
    struct Case {
        const char* name;
        const char* layer;
        int fails;
    } cases[] = {{"Sphere", "Default", 1}, {"Fragment", "Default", 0}, {"Sphere", "Debris", 0}};
    for (const Case& c : cases) {
        player->gameFails = 0;
        // From 0.8 above the floor at 10 units a second the ball drops about 0.2 a frame, so ten
        // frames cover the landing and some time after it, and the fail must still be counted
        // once.
        engine::Rigidbody* ball = Ball(world, {0, PhysicsTuning::FloorTopY + 0.8f, 0});
        ball->gameObject()->SetName(c.name);
        ball->gameObject()->SetLayer(engine::Layers::Project().NameToLayer(c.layer));
        ball->SetVelocity({0, -10, 0});
        Run(0.02f, 10);
        EXPECT_EQ(player->gameFails, c.fails) << c.name << " on " << c.layer;
        world.Destroy(ball->gameObject());
        Run(0.02f);
    }
}

}  // namespace
}  // namespace peckish
