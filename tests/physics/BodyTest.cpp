// Rigid bodies: gravity, kinematic and dynamic bodies and their transforms, velocity changes and the
// explosion push.

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Template.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Rigidbody;

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, GravityPullsOnlyWhileSwitchedOn) {
    engine::GameObject* falling = Ball("Falling", {0, 100, 0});
    engine::GameObject* floating = Ball("Floating", {5, 100, 0});
    Body(floating)->SetUseGravity(false);
    // With velocity updated first, n steps fall g * dt² * n(n+1)/2: 9.81 * 0.0004 * 1275 is about
    // 5.00, against 4.905 for g/2. The difference of 0.1 stays within the tolerance.
    Step(50);  // one second
    // Fallen by about g/2 (the step integrates velocity first, so a little more).
    EXPECT_NEAR(falling->transform()->position().y, 100 - 9.81f / 2, 0.15f);
    EXPECT_NEAR(Body(falling)->velocity().y, -9.81f, 0.01f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 100);
    EXPECT_EQ(Body(floating)->velocity(), glm::vec3(0));

    // The body has not moved for a second, so switching gravity on must also set a resting body
    // going.
    Body(floating)->SetUseGravity(true);
    Step(50);
    EXPECT_NEAR(Body(floating)->velocity().y, -9.81f, 0.01f);
    Body(floating)->SetUseGravity(false);
    // Switching gravity off only stops further acceleration. The speed already gained has to be
    // cleared by hand.
    Body(floating)->SetVelocity({0, 0, 0});
    float y = floating->transform()->position().y;
    Step(10);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, y);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
    engine::GameObject* lift = Box("Lift", {0, 0, 0}, {4, 0.5f, 4});
    Rigidbody* liftBody = lift->AddComponent<Rigidbody>();
    liftBody->SetIsKinematic(true);
    // The lift's top is at 0.25 and half the crate is 0.5, so the crate rests at 0.75 from the
    // start.
    engine::GameObject* crate = Box("Crate", {0, 0.75f, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    Step(20);  // settles on the lift; the lift itself does not fall
    EXPECT_FLOAT_EQ(lift->transform()->position().y, 0);
    EXPECT_NEAR(crate->transform()->position().y, 0.75f, 0.05f);

    // Moved up by its transform 0.05 a step (2.5 units a second): it lifts the crate with it.
    for (int i = 1; i <= 40; ++i) {
        lift->transform()->SetPosition({0, 0.05f * i, 0});
        Step();
    }
    EXPECT_NEAR(crate->transform()->position().y, 2.0f + 0.75f, 0.1f);
    engine::RaycastHit hit;
    // At z = 1.5 the ray passes the crate, which reaches only 0.5 from the middle, and meets the
    // lift. Its top is at 2 + 0.25.
    ASSERT_TRUE(physics().Raycast({0, 10, 1.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.transform, lift->transform());
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
}

TEST_F(BodyTest, TransformWrittenByCodeOrThroughParentMovesTheBodyAndKeepsItsVelocity) {
    engine::GameObject* holder = Object("Holder", {0, 0, 0});
    engine::GameObject* ball = Ball("Ball", {0, 0, 0});
    ball->transform()->SetParent(holder->transform());
    Rigidbody* body = Body(ball);
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    // One step of 0.02 seconds at 1 unit a second moves the ball 0.02.
    Step();
    EXPECT_NEAR(ball->transform()->position().x, 0.02f, 1e-5f);

    // Writing the transform puts x back to 0 but leaves the velocity, so the next step brings the
    // ball to 0.02 again.
    ball->transform()->SetPosition({0, 10, 0});
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, -5}, {0, 0, 1}, hit));  // seen there before any step
    EXPECT_EQ(hit.rigidbody, body);
    Step();
    EXPECT_NEAR(ball->transform()->position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(ball->transform()->position().y, 10, 1e-5f);

    body->SetVelocity({0, 0, 0});
    holder->transform()->SetPosition({30, 0, 0});  // the ball goes with its parent
    // The ball was at 0.02 and its parent moved by 30. The query has to notice a change made
    // through the parent, with no step in between.
    ASSERT_TRUE(physics().Raycast({30.02f, 10, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, body);
    // With the velocity at zero, further steps must leave the ball where its parent took it.
    Step(3);
    EXPECT_NEAR(ball->transform()->position().x, 30.02f, 1e-4f);
    EXPECT_EQ(ball->transform()->parent(), holder->transform());
}

TEST_F(BodyTest, ForceModesChangeTheVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 force;
        glm::vec3 change;
    };
    const float dt = engine::Time::fixedDeltaTime;
    // The expected changes follow from mass and time: an impulse of 8 on mass 4 gives 2, and a
    // force of 100 on mass 2 gives 50 * dt. VelocityChange and Acceleration ignore the mass.
    const Case cases[] = {
        {ForceMode::VelocityChange, 4, {0, 190, 0}, {0, 190, 0}},
        {ForceMode::Impulse, 4, {8, 0, 0}, {2, 0, 0}},
        {ForceMode::Force, 2, {0, 0, 100}, {0, 0, 50 * dt}},
        {ForceMode::Acceleration, 2, {0, 0, 100}, {0, 0, 100 * dt}},
    };
    for (const Case& c : cases) {
        engine::GameObject* ball = Ball("Ball", {0, 0, 0});
        Rigidbody* body = Body(ball);
        body->SetMass(c.mass);
        body->SetUseGravity(false);
        Step();  // made in the physics world
        // The velocity is read straight after the call, so the change must apply at once and not
        // at the next step.
        body->AddForce(c.force, c.mode);
        EXPECT_NEAR(glm::length(body->velocity() - c.change), 0, 1e-4f) << static_cast<int>(c.mode);
        // Removed at once so that the next case's ball, made at the same point, does not touch
        // this one.
        world.DestroyImmediate(ball);
    }
    // Before the body exists, and on a frozen axis.
    engine::GameObject* fresh = Ball("Fresh", {0, 0, 0});
    Body(fresh)->SetUseGravity(false);
    Body(fresh)->SetConstraints(engine::FreezePositionX | engine::FreezeRotation);
    // Both changes are given before the first step and must be kept until then. The frozen axes
    // drop their share: x goes from 3 to 0 and the whole spin is lost, while y stays 4.
    Body(fresh)->AddForce({3, 4, 0}, ForceMode::VelocityChange);
    Body(fresh)->SetAngularVelocity({1, 2, 3});
    Step();
    EXPECT_EQ(Body(fresh)->velocity(), glm::vec3(0, 4, 0));
    EXPECT_EQ(Body(fresh)->angularVelocity(), glm::vec3(0));
    EXPECT_NEAR(fresh->transform()->position().y, 4 * dt, 1e-5f);
}

TEST_F(BodyTest, ExplosionFallsOffLinearlyToZeroAtTheRadius) {
    struct Case {
        glm::vec3 at;
        float radius;
        float upwards;
        glm::vec3 change;
    };
    // The strength is 10 * (1 - distance / radius), so 1.5 from the centre with radius 2 gives
    // 2.5. Lowering the centre changes only the direction: the push in that case is still 5 long,
    // which fits the real distance of 1 and not the 1.41 to the lowered point.
    const Case cases[] = {
        {{1, 0, 0}, 2, 0, {5, 0, 0}},  // half way: half the strength
        {{0, 0, -1.5f}, 2, 0, {0, 0, -2.5f}},
        {{2, 0, 0}, 2, 0, {0, 0, 0}},                              // at the radius
        {{3, 0, 0}, 2, 0, {0, 0, 0}},                              // beyond
        {{30, 0, 0}, 0, 0, {10, 0, 0}},                            // no radius: full strength anywhere
        {{1, 0, 0}, 2, 1, {5 * 0.70710678f, 5 * 0.70710678f, 0}},  // the centre taken 1 lower
        {{0, 0, 0}, 2, 0, {0, 10, 0}},                             // at the centre: straight up
    };
    for (const Case& c : cases) {
        engine::GameObject* piece = Ball("Piece", c.at, 0.1f);
        Rigidbody* body = Body(piece);
        body->SetUseGravity(false);
        // No step has run, so the push has to work on a body that was only just added.
        body->AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards);
        EXPECT_NEAR(glm::length(body->velocity() - c.change), 0, 1e-4f)
            << c.at.x << "," << c.at.z << " radius " << c.radius;
        world.DestroyImmediate(piece);
    }
}

TEST_F(BodyTest, KinematicBodyKeepsVelocitiesGivenUntilItTurnsDynamic) {
    // A branch: a velocity change and a spin while kinematic, then let go.
    engine::GameObject* branch = Box("Branch", {0, 10, 0}, {2, 0.2f, 0.2f});
    Rigidbody* body = branch->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Step();
    body->AddForce({0.05f, 0, 0}, ForceMode::VelocityChange);
    body->SetAngularVelocity({0, 0, -20});
    Step(5);
    // The stored velocities do not move a kinematic body.
    EXPECT_EQ(branch->transform()->position(), glm::vec3(0, 10, 0));

    body->SetIsKinematic(false);
    EXPECT_NEAR(body->velocity().x, 0.05f, 1e-6f);
    EXPECT_NEAR(body->angularVelocity().z, -20, 1e-4f);
    // Ten steps are 0.2 seconds: x moves about 0.01, the fall is about 0.2, and a spin of 20
    // radians a second turns the branch by about 4 radians. The limits below leave room for
    // damping.
    Step(10);
    EXPECT_GT(branch->transform()->position().x, 0.005f);
    EXPECT_LT(branch->transform()->position().y, 9.9f);
    EXPECT_GT(glm::angle(branch->transform()->rotation()), 1.0f);  // it spun
}

TEST_F(BodyTest, InactiveObjectsAndDisabledCollidersLeaveTheWorld) {
    engine::GameObject* floor = Floor();
    engine::GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    // Three seconds give the ball time to come to rest and fall asleep.
    Step(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(Body(ball)->IsSleeping());

    floor->SetActive(false);  // what slept on it falls
    // At z = 3 the ray is clear of the ball, so only the floor could be hit.
    EXPECT_FALSE(physics().Raycast({0, 10, 3}, {0, -1, 0}));
    // A sleeping body is not simulated, so the ball falls only if the floor's removal wakes it.
    Step(20);
    EXPECT_LT(ball->transform()->position().y, 0);

    floor->SetActive(true);
    EXPECT_TRUE(physics().Raycast({0, 10, 3}, {0, -1, 0}));
    floor->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(physics().Raycast({0, 10, 3}, {0, -1, 0}));
    ball->SetActive(false);
    // The ball is inactive and the floor's only collider is disabled, so nothing may be left in
    // the world.
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 0u);
}

TEST_F(BodyTest, ABodyDestroyedAfterTheWorldSawItMarkedLeavesNoColliderPointingAtIt) {
    // The collider comes before the body on the object, so the body goes first at the flush; a
    // query between the destroy and the flush has taken the collider out of the body already.
    engine::GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    Step(2);
    // Destroy only marks the object until FlushDestroyed, yet the query right after it must
    // already miss the ball.
    world.Destroy(ball);
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, -1, 0}));
    world.FlushDestroyed();
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 0u);
    // New objects and more steps show that the world still works after the removal and keeps no
    // trace of the ball.
    Floor();
    Step(2);
    EXPECT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}));
}

TEST_F(BodyTest, CollidersBelongToTheNearestBodyAsTheHierarchyChanges) {
    Floor();
    engine::GameObject* holder = Object("Holder", {0, 5, 0});
    engine::GameObject* block = Box("Block", {0, 5, 0}, {1, 1, 1}, holder);
    Step(10);
    // With no body on the object or above it, the collider is static and reports no body.
    EXPECT_EQ(block->GetComponent<engine::BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(block->transform()->position().y, 5);  // static

    Rigidbody* body = holder->AddComponent<Rigidbody>();  // now a part of the holder's body
    // The new body must take over the child's collider at once, before a step.
    EXPECT_EQ(block->GetComponent<engine::BoxCollider>()->attachedRigidbody(), body);
    Step(100);
    // Two seconds are enough for the fall of 4.5 units, which takes just under one.
    EXPECT_NEAR(block->transform()->position().y, 0.5f, 0.05f);

    // Detaching keeps the world position, so the block stays at 0.5 even when its old parent is
    // moved away.
    block->transform()->SetParent(nullptr);  // taken out: static where it is
    holder->transform()->SetPosition({0, 5, 0});
    // 0.6 seconds of falling from 5 covers about 1.8 units, so the holder ends well below 4.
    Step(30);
    EXPECT_EQ(block->GetComponent<engine::BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(block->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(holder->transform()->position().y, 4);  // a body without colliders still falls
    EXPECT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}));
}

TEST_F(BodyTest, AKinematicBodyUnderABodyRidesItAndNeverPushesIt) {
    // A falling block carries a kinematic plate sunk a little into its top and a trigger above it:
    // both ride the block down to the floor and neither touches it, whether the plate was put on the
    // block at once or taken there after it had met the block on its own.
    engine::GameObject* floor = Floor();
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "put on the block after a step" : "put on the block at once");
        engine::GameObject* block = Box("Block", {0, 3, 0}, {2, 1, 2});
        block->AddComponent<Rigidbody>();
        Recorder* blockEvents = Record(block);
        engine::GameObject* plate = Box("Plate", {0, 3.4f, 0}, {3, 0.4f, 3}, later ? nullptr : block);
        plate->AddComponent<Rigidbody>()->SetIsKinematic(true);
        engine::GameObject* ring = Box("Ring", {0, 4.5f, 0}, {1, 1, 1}, plate);
        ring->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        if (later) {
            Step();
            plate->transform()->SetParent(block->transform());
            blockEvents->events.clear();
        }
        const float offset = plate->transform()->position().y - block->transform()->position().y;
        Step(150);
        EXPECT_NEAR(block->transform()->position().y, 0.5f, 0.05f);  // on the floor
        EXPECT_NEAR(plate->transform()->position().y - block->transform()->position().y, offset, 1e-3f);
        EXPECT_EQ(blockEvents->Count("Enter:Plate") + blockEvents->Count("Trigger:Ring"), 0);
        EXPECT_GT(blockEvents->Count("Enter:Floor"), 0);
        world.DestroyImmediate(block);
    }
    world.DestroyImmediate(floor);
}

TEST_F(BodyTest, TemplateClonesCarryTheirPhysicsFieldsAndAreSeenAtOnce) {
    // The body sits on the root and the colliders on its children, so a clone works only if the
    // child colliders attach to the root's body. The constraints value 112 must read back as
    // FreezeRotation.
    const char* json = R"({"name": "Crate", "position": [0, 2, 6],
      "components": [{"type": "Rigidbody", "mass": 2, "useGravity": false, "isKinematic": true,
                      "constraints": 112, "drag": 0.5}],
      "children": [
        {"name": "Lid", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "size": [2, 0.5, 2], "center": [0, 0.25, 0]}]},
        {"name": "Coin", "components": [{"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]},
        {"name": "Leg", "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 0}]}
      ]})";
    std::string error;
    std::optional<engine::ObjectTree> tree =
        engine::ParseTemplate(nlohmann::json::parse(json), "Crate", &error);
    ASSERT_TRUE(tree) << error;
    engine::Template crate("Prefabs/Crate", std::move(*tree));
    engine::GameObject* a = world.Instantiate(crate);
    engine::GameObject* b = world.Instantiate(crate);
    // Moving the second clone 10 along x keeps the two apart, so each ray meets only its own
    // clone. No step runs in this test.
    b->transform()->SetPosition({10, 2, 6});
    for (engine::GameObject* clone : {a, b}) {
        Rigidbody* body = Body(clone);
        EXPECT_FLOAT_EQ(body->mass(), 2);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->useGravity());
        EXPECT_EQ(body->constraints(), engine::FreezeRotation);
        float x = clone->transform()->position().x;
        engine::RaycastHit hit;
        // The lid's top is 2 for the root + 1 for the child + 0.25 for the centre + 0.25 for half
        // the height = 3.5.
        ASSERT_TRUE(physics().Raycast({x, 10, 6}, {0, -1, 0}, hit));  // the lid, from above
        EXPECT_EQ(hit.collider->gameObject()->name(), "Lid");
        EXPECT_EQ(hit.rigidbody, body);
        EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
        // The coin's centre is 6 from the start and its radius is 0.3, which gives 5.7. Triggers
        // are hit by default.
        ASSERT_TRUE(physics().Raycast({x, 2, 0}, {0, 0, 1}, hit));  // the coin, a trigger
        EXPECT_TRUE(hit.collider->isTrigger());
        EXPECT_NEAR(hit.distance, 5.7f, 1e-4f);
        ASSERT_TRUE(physics().Raycast({x - 5, 2, 6}, {1, 0, 0}, hit, 10.0f, engine::Physics::AllLayers,
                                      engine::QueryTriggerInteraction::Ignore));  // the leg, along x
        // The capsule's height of 3 includes its round ends, so it reaches 1.5 to each side of the
        // centre.
        EXPECT_NEAR(hit.distance, 5 - 1.5f, 1e-3f);
    }
}

}  // namespace
}  // namespace physics_test
