// Contact and trigger callbacks: when they come, whom they reach, what filters them, and handlers
// that destroy or deactivate what they touched.

#include "engine/physics/CapsuleCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

class ContactTest : public PhysicsTest {
protected:
    // A rigid body on "Ball" whose only collider sits on its child "Shell".
    engine::GameObject* BallWithShell(const glm::vec3& position) {
        engine::GameObject* ball = Object("Ball", position);
        ball->AddComponent<engine::Rigidbody>()->SetSleepThreshold(0);
        engine::GameObject* shell = Object("Shell", position, ball);
        shell->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        return ball;
    }
};

TEST_F(ContactTest, EnterThenStayEveryStepReachColliderObjectThenBodyObject) {
    Recorder* floor = Record(Floor());
    engine::GameObject* ball = BallWithShell({0, 0.6f, 0});
    engine::GameObject* shell = ball->transform()->GetChild(0)->gameObject();
    std::vector<std::string> order;
    Recorder* onBall = Record(ball);
    Recorder* onShell = Record(shell);
    onBall->onEvent = [&](Recorder&, engine::Collider*) { order.push_back("Ball"); };
    onShell->onEvent = [&](Recorder&, engine::Collider*) { order.push_back("Shell"); };

    int steps = 0;
    while (onShell->events.empty() && steps++ < 50)
        Step();
    EXPECT_EQ(onShell->events, (Events{"Enter:Floor"}));
    EXPECT_EQ(onBall->events, (Events{"Enter:Floor"}));
    EXPECT_EQ(floor->events, (Events{"Enter:Shell"}));
    EXPECT_EQ(order, (Events{"Shell", "Ball"}));

    // What each side is told about the other.
    const engine::Collision& toFloor = floor->collisions.front();
    EXPECT_EQ(toFloor.collider, shell->GetComponent<engine::SphereCollider>());
    EXPECT_EQ(toFloor.rigidbody, Body(ball));
    EXPECT_EQ(toFloor.gameObject, shell);
    EXPECT_EQ(toFloor.transform, shell->transform());
    EXPECT_LT(toFloor.relativeVelocity.y, 0);  // the ball came down onto it
    const engine::Collision& toBall = onBall->collisions.front();
    EXPECT_EQ(toBall.thisCollider, shell->GetComponent<engine::SphereCollider>());
    EXPECT_EQ(toBall.rigidbody, nullptr);
    EXPECT_GT(toBall.relativeVelocity.y, 0);
    ASSERT_FALSE(onBall->firstContacts.empty());
    EXPECT_NEAR(onBall->firstContacts.front().normal.y, 1, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(onBall->firstContacts.front().point.y, 0, 0.03f);
    EXPECT_NEAR(floor->firstContacts.front().normal.y, -1, 1e-3f);

    Step(5);
    EXPECT_EQ(onShell->Count("Stay:Floor"), 5);
    EXPECT_EQ(onBall->Count("Stay:Floor"), 5);
    EXPECT_EQ(floor->Count("Stay:Shell"), 5);

    // Lifted off and dropped again: a new enter.
    ball->transform()->SetPosition({0, 5, 0});
    Body(ball)->SetVelocity({0, 0, 0});
    Step();
    int stays = floor->Count("Stay:Shell");
    for (int i = 0; i < 100 && floor->Count("Enter:Shell") < 2; ++i)
        Step();
    EXPECT_EQ(floor->Count("Enter:Shell"), 2);
    EXPECT_EQ(floor->Count("Stay:Shell"), stays);
}

TEST_F(ContactTest, TriggerEntersOncePerEnteringColliderAndAgainAfterLeaving) {
    Recorder* coin = Record(Trigger("Coin", {0, 0, 0}, {2, 2, 0.2f}));
    engine::GameObject* left = Ball("Left", {-0.8f, 0, -1});
    engine::GameObject* right = Ball("Right", {0.8f, 0, 1});
    for (engine::GameObject* ball : {left, right})
        Body(ball)->SetUseGravity(false);
    Body(left)->SetVelocity({0, 0, 10});
    Body(right)->SetVelocity({0, 0, -10});
    Recorder* leftSide = Record(left);
    Step(10);  // both enter in the same step and pass through
    EXPECT_EQ(coin->events, (Events{"Trigger:Left", "Trigger:Right"}));
    EXPECT_EQ(leftSide->events, (Events{"Trigger:Coin"}));

    Body(left)->SetVelocity({0, 0, 0});
    Body(right)->SetVelocity({0, 0, 0});
    left->transform()->SetPosition({-0.5f, 0, 0});  // placed inside: enters, then stays without calls
    Step(10);
    EXPECT_EQ(coin->Count("Trigger:Left"), 2);
    EXPECT_EQ(coin->Count("Trigger:Right"), 1);
}

TEST_F(ContactTest, ATriggerMovedOutFromUnderADestroyedParentStaysInTheWorld) {
    // The end ring of a falling level rides its last block; when the level is cleared the ring is
    // taken off the block in the same frame, and must go on catching the ball.
    engine::GameObject* block = Box("Block", {0, 0, 5}, {1, 1, 1});
    engine::GameObject* ring = Object("Ring", {0, 0, 0}, block);
    ring->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.2f});
    ring->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    ring->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    Recorder* catcher = Record(ring);
    Step(1);
    EXPECT_TRUE(physics().Raycast({0, 0, -5}, {0, 0, 1}));
    world.Destroy(block);  // marked: out of the world at once
    EXPECT_FALSE(physics().Raycast({0, 0, -5}, {0, 0, 1}));
    ring->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(physics().Raycast({0, 0, -5}, {0, 0, 1}));
    world.FlushDestroyed();
    engine::GameObject* ball = Ball("Ball", {0, 0, -2});
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetVelocity({0, 0, 10});
    Step(30);
    EXPECT_EQ(catcher->Count("Trigger:Ball"), 1);
}

TEST_F(ContactTest, ReportsNeedABodyAndNeverComeFromTwoStaticColliders) {
    Recorder* zone = Record(Trigger("Zone", {0, 0, 0}, {2, 2, 2}));
    Recorder* block = Record(Box("Block", {0, 0, 0}, {1, 1, 1}));  // static, inside the static trigger
    engine::GameObject* gate = Box("Gate", {5, 0, 0}, {1, 1, 1});
    Recorder* wall = Record(Box("Wall", {5, 0, 0}, {1, 1, 1}));     // two static solids overlapping
    gate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);  // a kinematic solid touches a static one
    Step(3);
    EXPECT_TRUE(zone->events.empty());
    EXPECT_TRUE(block->events.empty());
    EXPECT_TRUE(wall->events.empty());

    // A kinematic body moved into the trigger is reported.
    gate->transform()->SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(zone->events, (Events{"Trigger:Gate"}));
}

TEST_F(ContactTest, LayerMatrixKeepsLayersApartAlsoForPartsOfOneBody) {
    const int ghost = AddLayer(8, "Ghost");
    const int ground = AddLayer(9, "Ground");
    engine::Layers::Project().SetCollide(ghost, ground, false);
    engine::GameObject* floor = Floor();
    floor->SetLayer(ground);
    Recorder* floorSide = Record(floor);
    Recorder* coin = Record(Trigger("Coin", {0, 3, 0}, {4, 0.5f, 4}));
    coin->gameObject()->SetLayer(ground);

    engine::GameObject* ghostBall = Ball("GhostBall", {0, 5, 0});
    ghostBall->SetLayer(ghost);
    engine::GameObject* ball = Ball("Ball", {10, 5, 10});
    Step(60);
    EXPECT_LT(ghostBall->transform()->position().y, -1);  // fell through the floor, unreported
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    EXPECT_EQ(floorSide->events.front(), "Enter:Ball");
    EXPECT_EQ(floorSide->Count("Enter:GhostBall"), 0);
    EXPECT_TRUE(coin->events.empty());

    // A two-part body whose lower part is a ghost: the ghost part passes, the other part lands.
    engine::GameObject* pair = Object("Pair", {20, 3, 20});
    pair->AddComponent<engine::Rigidbody>()->SetConstraints(engine::FreezeRotation);
    Box("Upper", {20, 3, 20}, {1, 1, 1}, pair);
    Box("Lower", {20, 2, 20}, {1, 1, 1}, pair)->SetLayer(ghost);
    Step(100);
    EXPECT_NEAR(pair->transform()->position().y, 0.5f, 0.05f);

    // The matrix read again at the next step.
    engine::Layers::Project().SetCollide(ghost, ground, true);
    ghostBall->transform()->SetPosition({-10, 3, 0});
    Body(ghostBall)->SetVelocity({0, 0, 0});
    Step(60);
    EXPECT_NEAR(ghostBall->transform()->position().y, 0.5f, 0.05f);
    EXPECT_EQ(floorSide->Count("Enter:GhostBall"), 1);
}

TEST_F(ContactTest, ObjectDestroyedInsideItsOwnHandlerGetsNoMoreCallsAndLeavesAtOnce) {
    Recorder* floorSide = Record(Floor());
    engine::GameObject* ball = Ball("Ball", {0, 0.6f, 0});
    engine::Ref<engine::GameObject> handle(ball);
    Events order;
    floorSide->onEvent = [&](Recorder&, engine::Collider*) { order.push_back("floor told"); };
    Record(ball)->onEvent = [&](Recorder& r, engine::Collider*) {
        order.push_back("ball destroyed");
        r.world()->Destroy(r.gameObject());
        EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 4.0f));  // gone from ray casts at once
    };
    Record(ball)->onEvent = [&](Recorder&, engine::Collider*) { order.push_back("second behaviour told"); };
    for (int i = 0; i < 50 && handle; ++i)
        Step();
    ASSERT_FALSE(handle);
    // The floor hears of the touch only if it was told before the ball destroyed itself.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "ball destroyed");
    Step();
    EXPECT_EQ(order.back(), "ball destroyed");
    EXPECT_EQ(floorSide->Count("Stay:Ball"), 0);
}

TEST_F(ContactTest, ObjectDeactivatedEarlierInTheDeliveryIsSkipped) {
    engine::GameObject* floor = Floor();
    Recorder* floorSide = Record(floor);
    engine::GameObject* a = Ball("A", {-2, 0.6f, 0});
    engine::GameObject* b = Ball("B", {2, 0.6f, 0});
    Recorder* aSide = Record(a);
    Recorder* bSide = Record(b);
    // Whoever is told first switches the other ball off.
    auto deactivateOther = [&](Recorder& r, engine::Collider*) {
        (r.gameObject() == a ? b : a)->SetActive(false);
    };
    aSide->onEvent = deactivateOther;
    bSide->onEvent = deactivateOther;
    int steps = 0;
    while (aSide->events.empty() && bSide->events.empty() && steps++ < 50)
        Step();
    EXPECT_EQ(aSide->events.size() + bSide->events.size(), 1u);
    ASSERT_EQ(floorSide->events.size(), 1u);
    EXPECT_EQ(floorSide->events.front(), aSide->events.empty() ? "Enter:B" : "Enter:A");
}

TEST_F(ContactTest, TriggerFlagChangesAtRunTime) {
    Recorder* floor = Record(Floor(0.2f));
    engine::GameObject* ball = Ball("Ball", {0, 0.6f, 0});
    Step(20);
    EXPECT_EQ(floor->Count("Enter:Ball"), 1);

    engine::Collider* shape = ball->GetComponent<engine::SphereCollider>();
    shape->SetIsTrigger(true);  // now it passes through and is reported as entering
    Step(20);
    EXPECT_EQ(floor->Count("Trigger:Ball"), 1);
    EXPECT_LT(ball->transform()->position().y, 0);

    ball->transform()->SetPosition({0, 3, 0});
    Body(ball)->SetVelocity({0, 0, 0});
    shape->SetIsTrigger(false);
    Step(60);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    EXPECT_EQ(floor->Count("Enter:Ball"), 2);
}

TEST_F(ContactTest, CapsuleOnAChildLandsAndReportsThroughItsBody) {
    Floor();
    engine::GameObject* body = Object("Body", {0, 3, 0});
    body->AddComponent<engine::Rigidbody>()->SetConstraints(engine::FreezeRotation);
    engine::GameObject* leg = Object("Leg", {0, 3, 0}, body);
    auto* capsule = leg->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2);
    capsule->SetCenter({0, -1, 0});  // the capsule's bottom is 2 below the body
    Recorder* onBody = Record(body);
    Step(100);
    EXPECT_NEAR(body->transform()->position().y, 2, 0.05f);
    EXPECT_EQ(onBody->events.front(), "Enter:Floor");
}

}  // namespace
}  // namespace physics_test
