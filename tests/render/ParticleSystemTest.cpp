// Particle effects: bursts and emission over time, play and stop (with children), the end of an
// effect that does not loop, quality level 0, and the engine's own random stream.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace {

using engine::ParticleSystem;

// Runs particle effects in a world ticked by fixed time steps and checks particle counts and play
// state after a known number of frames. Make hands out an effect that is stopped and emits
// nothing, a test then sets bursts or a rate and calls Play, and Frames moves time on. Quality
// level, clock and random seed are static state shared with other tests, so SetUp sets them and
// TearDown puts the level back. The later tests look at the random stream, world-space particles,
// settings read from JSON and the particle count in the renderer's statistics.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Random::Seed(7);
        // Level 0 halves emission, so the exact counts below hold only at level 1.
        engine::QualitySettings::SetQualityLevel(1);
    }
    void TearDown() override { engine::QualitySettings::SetQualityLevel(1); }
    // An effect that waits to be played: no emission over time unless asked.
    ParticleSystem* Make(const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world.CreateObject(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->startLifetime = {1, 1};
        // AddComponent has already started the effect, because playOnAwake was still on at that
        // moment; clearing the flag afterwards is too late, so the effect is stopped here and its
        // particles are removed.
        ps->Stop(false, true);
        return ps;
    }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i)
            world.Tick(dt, 0);
    }
    engine::World world;
};

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndRateEmitsOverTime) {
    ParticleSystem* ps = Make("Hit");
    // A burst is time, count, cycles and interval: 12 at 0 s, then 5 at 0.5 s and 5 more at 0.6 s,
    // which makes 22.
    ps->bursts = {{0, 12, 1, 0}, {0.5f, 5, 2, 0.1f}};
    ps->duration = 1;
    ps->looping = false;
    // Longer than the test runs, so the live count equals the number emitted.
    ps->startLifetime = {10, 10};
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    // 36 frames of 0.02 s make 0.72 s, past the last burst but still inside the first cycle.
    Frames(35);  // past 0.5 and 0.6 s
    EXPECT_EQ(ps->particleCount(), 22);
    // Now at 1.72 s; a second cycle would have started at 1 s and added to the count.
    Frames(50);
    EXPECT_EQ(ps->particleCount(), 22) << "a cycle that does not loop fires its bursts once";

    ParticleSystem* stream = Make("Stream");
    stream->rateOverTime = 50;
    stream->startLifetime = {10, 10};
    stream->Play();
    Frames(50);  // one second
    EXPECT_NEAR(stream->particleCount(), 50, 1);
}

TEST_F(ParticleSystemTest, LoopingReArmsBurstsAndTheLimitHolds) {
    ParticleSystem* ps = Make("Loop");
    ps->bursts = {{0, 10, 1, 0}};
    ps->duration = 0.5f;
    ps->startLifetime = {100, 100};
    ps->maxParticles = 35;
    ps->Play();
    Frames(60);  // 1.2 s: cycles at 0, 0.5, 1.0
    EXPECT_EQ(ps->particleCount(), 30);
    // The burst at 1.5 s would bring the count to 40, so only five of its ten particles fit under
    // the limit, and the one at 2 s adds none.
    Frames(50);
    EXPECT_EQ(ps->particleCount(), 35);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieAndPlayStartsAgainFromTheBeginning) {
    ParticleSystem* ps = Make("Hit");
    ps->bursts = {{0, 8, 1, 0}};
    ps->looping = false;
    ps->duration = 0.2f;
    ps->startLifetime = {0.5f, 0.5f};
    ps->Play();
    Frames(2);
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Neither playing nor stopped: emission has ended, but the eight particles are still alive,
    // and the effect counts as stopped only once they are gone.
    EXPECT_FALSE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 8);
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    // "Stop its particle effect and play it again": the burst fires again.
    ps->Stop();
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 8);
    // Playing while playing does not restart it.
    ps->Play();
    // A restart would fire the burst at time 0 again and add to the eight particles.
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 8);
    // The second argument removes the living particles at once instead of letting them run out.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, AnEffectThatDoesNotLoopEndsWhenItsLastParticleDies) {
    ParticleSystem* ps = Make("Once");
    ps->bursts = {{0, 3, 1, 0}};
    ps->looping = false;
    ps->duration = 0.1f;
    ps->startLifetime = {0.5f, 0.5f};
    ps->Play();
    Frames(10);  // 0.2 s: past its duration, particles alive
    // Playing outlasts emitting: the duration of 0.1 s is over, but the particles live for 0.5 s.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    // 30 frames make 0.6 s, beyond the lifetime of particles emitted at the start.
    Frames(20);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheActiveChildren) {
    ParticleSystem* root = Make("Root");
    ParticleSystem* child = Make("Child", root->transform());
    ParticleSystem* hidden = Make("Hidden", root->transform());
    hidden->gameObject()->SetActive(false);
    for (ParticleSystem* ps : {root, child, hidden})
        ps->bursts = {{0, 4, 1, 0}};
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_FALSE(hidden->isPlaying());
    Frames(1);
    EXPECT_EQ(child->particleCount(), 4);
    root->Stop();
    EXPECT_FALSE(child->isPlaying());
    // With false, Play and Stop touch this effect alone and leave the children as they are.
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    root->Stop(false);
    child->Play();
    // Called on the root only; the child's count shows that Clear reaches down as well.
    root->Clear();
    EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(ParticleSystemTest, QualityLevelZeroHalvesEmission) {
    engine::QualitySettings::SetQualityLevel(0);
    ParticleSystem* ps = Make("Low");
    ps->bursts = {{0, 10, 1, 0}, {0, 1, 1, 0}};
    ps->startLifetime = {10, 10};
    ps->rateOverTime = 40;
    ps->maxParticles = 100;
    ps->Play();
    Frames(50);
    // 5 + 1 (a burst of one still fires) + about 20 over the second.
    EXPECT_NEAR(ps->particleCount(), 26, 1);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsOnEachEnableAndDisablingClears) {
    // Not built with Make, which would switch playOnAwake off.
    engine::GameObject* go = world.CreateObject("Auto");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    Frames(10);
    EXPECT_GT(ps->particleCount(), 0);
    go->SetActive(false);
    // No frame runs in between, so the particles must go inside SetActive itself.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, EffectsDrawFromTheEngineStreamNotTheGameplayOne) {
    engine::Random::Seed(99);
    const float first = engine::Random::Value();
    // Seeded alike again, the next Value equals `first` only if nothing has drawn from this stream
    // in the meantime.
    engine::Random::Seed(99);
    ParticleSystem* ps = Make("Noise");
    // 1000 a second over 0.1 s is about 100 particles, and the speed range gives each of them
    // something to draw.
    ps->rateOverTime = 1000;
    ps->startSpeed = {1, 9};
    ps->Play();
    Frames(5);
    EXPECT_GT(ps->particleCount(), 50);
    EXPECT_EQ(engine::Random::Value(), first);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    ParticleSystem* ps = Make("Trailing");
    ps->simulationSpace = "World";
    // Without speed and from a single point, a particle stays exactly at the origin unless
    // something carries it along.
    ps->startSpeed = {0, 0};
    ps->shape = "Point";
    ps->bursts = {{0, 1, 1, 0}};
    ps->Play();
    Frames(1);
    // Moved after the burst: a particle that followed its object would now be at x = 5.
    ps->transform()->SetPosition({5, 0, 0});
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].position.x, 0, 1e-5);
}

TEST_F(ParticleSystemTest, BadSettingsFromContentAreRepaired) {
    nlohmann::json j =
        R"({"name": "Fx", "components": [{"type": "ParticleSystem", "shape": "Blob", "blend": "Glow",
        "maxParticles": 100000000, "duration": -1, "bursts": [{"time": 0, "count": -5, "cycles": 0}]}]})"_json;
    std::string error;
    auto tree = engine::ParseTemplate(j, "test", &error);
    // Bad values are replaced while parsing and do not make the template fail.
    ASSERT_TRUE(tree) << error;
    auto* ps = tree->roots.front()->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->shape, "Cone");
    EXPECT_EQ(ps->blend, "Alpha");
    EXPECT_LE(ps->maxParticles, 100000);
    EXPECT_GT(ps->duration, 0);
    EXPECT_EQ(ps->bursts[0].count, 0);
    // Zero cycles would mean a burst that never fires, so it is raised to one.
    EXPECT_EQ(ps->bursts[0].cycles, 1);
}

}  // namespace

TEST_F(ParticleSystemTest, WorldParticlesThatOutliveTheirObjectFadeOutAfterIt) {
    engine::Renderer& renderer = world.GetSystem<engine::Renderer>();
    ParticleSystem* ring = Make("Ring");
    ParticleSystem* coin = Make("Coin");
    for (ParticleSystem* ps : {ring, coin}) {
        ps->simulationSpace = "World";
        ps->bursts = {{0, 10, 1, 0}};
        ps->startLifetime = {0.5f, 0.5f};
        ps->Play();
    }
    ring->outliveObject = true;
    Frames(1);
    // Both effects have fired, ten particles each.
    ASSERT_EQ(renderer.stats().particles, 20);
    world.Destroy(ring->gameObject());
    world.Destroy(coin->gameObject());
    Frames(2);
    // Only the ring's burst flies on, until its particles' time is up.
    EXPECT_EQ(renderer.stats().particles, 10);
    // 28 frames in all, or 0.56 s, just over the lifetime of 0.5 s.
    Frames(25);
    EXPECT_EQ(renderer.stats().particles, 0);
}
