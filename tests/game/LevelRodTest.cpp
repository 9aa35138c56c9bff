// The spring rod (its bend, shake and spring-back, short rods, a rod destroyed while it springs
// back) and the scroll's two bend deformers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/BendDeformer.h"
#include "engine/io/Input.h"
#include "game/level/FishingRod.h"
#include "game/level/Scroll.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

// Checks how a rod of joints bends toward its target, springs back and follows again, and how a
// scroll places its bend deformers. Rod builds the object tree, Seconds ticks the world at 60
// frames per second, and Key queues a press for a later frame to take in. A test therefore calls
// Key first, then Seconds, and reads the result through Joint. Running springs are counted by the
// world's routines, so that count covers every rod in the world.
class LevelRodTest : public level_test::LevelTestBase {
protected:
    // A rod of `joints` joints 0.6 apart along x, its target `offset` from the tip's rest position.
    FishingRod* Rod(int joints, const glm::vec3& offset) {
        engine::GameObject* root = world.CreateObject("Rod");
        auto* rod = root->AddComponent<FishingRod>();
        for (int i = 0; i < joints; ++i) {
            // Joints hang from the root, not from one another, so their local positions share one
            // origin: in a rod of five, joint 4 rests at 2.4.
            engine::GameObject* joint = world.CreateObject("J" + std::to_string(i), root->transform());
            joint->transform()->SetLocalPosition({0.6f * static_cast<float>(i), 0, 0});
            rod->_nodes.emplace_back(joint->transform());
        }
        engine::GameObject* target = world.CreateObject("Target", root->transform());
        target->transform()->SetLocalPosition(glm::vec3(0.6f * static_cast<float>(joints - 1), 0, 0) +
                                              offset);
        rod->target = target;
        return rod;
    }
    glm::vec3 Joint(FishingRod* rod, int i) { return rod->_nodes[i]->localPosition(); }
    void Key(engine::KeyCode key) {
        engine::InputEvent down;
        down.type = engine::InputEvent::Type::KeyDown;
        down.key = key;
        engine::Input::Queue(down);
        // Copying the press keeps the key, and queueing the release at once leaves nothing held
        // down for later frames.
        engine::InputEvent up = down;
        up.type = engine::InputEvent::Type::KeyUp;
        engine::Input::Queue(up);
    }
    void Seconds(float seconds) {
        // Rounding keeps a whole frame when the float product lands just under it; 1.2 seconds
        // gives 72 frames.
        for (int i = 0; i < static_cast<int>(std::round(seconds * 60)); ++i) {
            clock += 1.0 / 60;
            world.Tick(1.0 / 60, clock);
        }
    }

    engine::World world;
    double clock = 0;
};

TEST_F(LevelRodTest, TheBendIsACantileversAndTheWobbleStartsFromWhereTheJointIs) {
    for (float l : {0.5f, 2.0f, 10.0f}) {
        EXPECT_FLOAT_EQ(FishingRod::GetWidth(0, l), 0);
        EXPECT_FLOAT_EQ(FishingRod::GetWidth(l, l), 1);
        // An end-loaded cantilever at half its length: (3 * 0.5^2 - 0.5^3) / 2 = 0.3125 of the
        // tip's deflection, whatever the length.
        EXPECT_FLOAT_EQ(FishingRod::GetWidth(l / 2, l), 0.3125f);
    }
    EXPECT_EQ(FishingRod::GetWidth(0, 0), 0);  // a rod of no length
    Node node;
    EXPECT_NEAR(node.GetInterpolation(0), 0, 1e-6f);
    EXPECT_NEAR(node.GetInterpolation(3), 1, 1e-6f);
    EXPECT_GT(node.GetInterpolation(0.05f), 1);  // it overshoots
    // The factor isn't clamped: 1.5 of the way from 0 to 2 is 3. Clamping would lose the
    // overshoot.
    EXPECT_EQ(Node::Lerp({0, 0, 0}, {2, 0, 0}, 1.5f), glm::vec3(3, 0, 0));
}

TEST_F(LevelRodTest, TheTipFollowsTheTargetShakesBackAndFollowsAgain) {
    FishingRod* rod = Rod(5, {2, 0, 0});
    Seconds(1.0f / 60);
    EXPECT_NEAR(Joint(rod, 4).x, 2.4f + 1.6f, 1e-5f);  // four fifths of the way
    EXPECT_EQ(Joint(rod, 0), glm::vec3(0.0f));
    const float middle = Joint(rod, 2).x - 1.2f;
    // Joint 2 takes 2/5 of the offset, scaled by the curve: 0.8 * 0.3125 = 0.25.
    EXPECT_NEAR(middle, 2 * 2.0f / 5 * FishingRod::GetWidth(1.2f, 2.4f), 1e-5f);

    Key(engine::KeyCode::A);
    Seconds(1.0f / 60);
    EXPECT_EQ(world.routines().Count(), 6u);  // five joints and the fourth twice
    Seconds(1.2f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Joint(rod, i).x, 0.6f * static_cast<float>(i), 1e-5f);
    EXPECT_EQ(world.routines().Count(), 0u);
    Seconds(0.5f);  // following stays suspended
    EXPECT_NEAR(Joint(rod, 4).x, 2.4f, 1e-5f);

    Key(engine::KeyCode::B);
    Seconds(1.0f / 60);
    EXPECT_NEAR(Joint(rod, 4).x, 4.0f, 1e-5f);
}

TEST_F(LevelRodTest, ASpringBackEndsWhenItsRodIsDestroyed) {
    FishingRod* rod = Rod(5, {0, -1, 0});
    Seconds(1.0f / 60);
    Key(engine::KeyCode::A);
    Seconds(0.2f);
    // Without a spring still running here, the zero below would prove nothing.
    ASSERT_GT(world.routines().Count(), 0u);
    world.Destroy(rod->gameObject());
    Seconds(0.1f);
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(LevelRodTest, ShortRods) {
    FishingRod* one = Rod(1, {2, 0, 0});
    FishingRod* three = Rod(3, {2, 0, 0});
    Seconds(1.0f / 60);
    EXPECT_EQ(one->_scrNodes[0]->Width, 0);
    EXPECT_EQ(Joint(one, 0), glm::vec3(0.0f));  // no bend to spread, and no NaN
    // Shake is called directly so that only this rod springs; a spring on the one-joint rod would
    // add to the same count.
    three->Shake();
    EXPECT_EQ(world.routines().Count(), 3u);  // no fourth joint for the extra shake
}

TEST_F(LevelRodTest, TheScrollKeepsItsDeformersAroundItsPosition) {
    engine::GameObject* go = world.CreateObject("Scroll");
    go->transform()->SetPosition({7, 3, 1});
    auto* scroll = go->AddComponent<Scroll>();
    scroll->pos = 1.5f;
    scroll->wpos = {2, 0, 0};
    auto* first = go->AddComponent<engine::BendDeformer>();
    Seconds(1.0f / 60);
    EXPECT_EQ(go->transform()->position(), glm::vec3(7, 3, 1));  // one deformer: nothing moves
    EXPECT_EQ(first->centre(), glm::vec3(0.0f));

    // A fresh object gets both deformers before its first tick, so the result doesn't depend on
    // what happens when a second one joins later.
    engine::GameObject* go2 = world.CreateObject("Scroll2");
    go2->transform()->SetPosition({7, 3, 1});
    auto* scroll2 = go2->AddComponent<Scroll>();
    scroll2->pos = 1.5f;
    scroll2->wpos = {2, 0, 0};
    auto* a = go2->AddComponent<engine::BendDeformer>();
    auto* b = go2->AddComponent<engine::BendDeformer>();
    Seconds(1.0f / 60);
    EXPECT_FLOAT_EQ(a->centre().x, 2.0f);
    EXPECT_FLOAT_EQ(b->centre().x, 1.0f);
    EXPECT_EQ(go2->transform()->position(), glm::vec3(3.5f, 3, 1));
}

}  // namespace
}  // namespace peckish
