/*
 * Spawns particles over a timed cycle, moves and ages them, and gives their colour and size at
 * their current age. Simulate first advances the living particles, then walks the cycle's clock
 * and spawns from the steady rate and the bursts through EmitOne, which holds the count to the
 * limit. Play resets that clock through Restart, and Stop ends emission while living particles may
 * run on. The space setting is cached in m_worldSpace, and it decides whether particles are stored
 * in world coordinates or in the object's own. Enabling registers the system with the Renderer,
 * and disabling removes it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(ParticleSystem);

namespace {

constexpr int kParticleCap = 100000;  // whatever the content asks for

float Pick(const glm::vec2& range) {
    return Random::Engine().Range(range.x, range.y);
}

// Slices of equal height on a sphere have equal area, so an evenly random height gives evenly
// spread directions. s is the circle's radius at that height: 0.6 gives 0.8.
glm::vec3 RandomUnitVector() {
    Random::Stream& r = Random::Engine();
    float z = r.Range(-1.0f, 1.0f);
    float a = r.Range(0.0f, glm::two_pi<float>());
    float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), z, s * std::sin(a)};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::AfterFieldsLoaded() {
    // The first allowed word is also the fallback, so its place in the list matters.
    auto check = [](std::string& value, std::initializer_list<const char*> allowed, const char* field) {
        for (const char* a : allowed)
            if (value == a) return;
        Log::Error(std::string("particle ") + field + " \"" + value + "\" is unknown; using " +
                   *allowed.begin());
        value = *allowed.begin();
    };
    check(shape, {"Cone", "Sphere", "Hemisphere", "Box", "Point"}, "shape");
    check(simulationSpace, {"Local", "World"}, "simulationSpace");
    check(blend, {"Alpha", "Additive"}, "blend");
    m_worldSpace = simulationSpace == "World";
    m_additive = blend == "Additive";
    // Written as a negated test so that NaN is caught too. Simulate subtracts the duration once
    // per cycle and needs it above zero to move on.
    if (!(duration > 0.0001f)) duration = 0.0001f;
    maxParticles = std::clamp(maxParticles, 0, kParticleCap);
    startLifetime = glm::max(startLifetime, glm::vec2(0.001f));
    for (ParticleBurst& b : bursts) {
        b.count = std::clamp(b.count, 0, kParticleCap);
        b.cycles = std::max(1, b.cycles);
        b.interval = std::max(0.0f, b.interval);
    }
    if (!(rateOverTime >= 0)) rateOverTime = 0;
}

// Also true during the start delay. A one-shot system past its cycle stops emitting here but still
// counts as playing until its last particle dies.
bool ParticleSystem::isEmitting() const {
    return m_playing && !m_cycleOver;
}

// Rounds up, so a small scale still leaves room for a particle: 10 at 0.25 is 2.5 and gives 3. The
// small subtraction keeps float error just above a whole number from adding one more.
int ParticleSystem::Limit(float countScale) const {
    return static_cast<int>(std::ceil(std::clamp(maxParticles, 0, kParticleCap) * countScale - 1e-4f));
}

void ParticleSystem::Restart() {
    m_time = 0;
    m_delayLeft = std::max(0.0f, startDelay);
    m_emitCarry = 0;
    m_burstsDone.assign(bursts.size(), 0);
    m_cycleOver = false;
}

void ParticleSystem::Play(bool withChildren) {
    std::vector<ParticleSystem*> all{this};
    if (withChildren && gameObject()) all = gameObject()->GetComponentsInChildren<ParticleSystem>();
    // Makes sure the system itself is handled, even without a game object or when the list does
    // not begin with it.
    if (all.empty() || all.front() != this) all.insert(all.begin(), this);
    for (ParticleSystem* ps : all) {
        // A system already playing keeps its clock; only stopped ones start over, with their
        // delay.
        if (ps->m_playing) continue;
        ps->m_worldSpace = ps->simulationSpace == "World";
        ps->m_additive = ps->blend == "Additive";
        ps->Restart();
        ps->m_playing = true;
    }
}

void ParticleSystem::Stop(bool withChildren, bool clearParticles) {
    std::vector<ParticleSystem*> all{this};
    if (withChildren && gameObject()) all = gameObject()->GetComponentsInChildren<ParticleSystem>();
    if (all.empty() || all.front() != this) all.insert(all.begin(), this);
    for (ParticleSystem* ps : all) {
        ps->m_playing = false;
        if (clearParticles) ps->m_particles.clear();
    }
}

// Leaves the playing state alone, so a system that is emitting goes on with new particles.
void ParticleSystem::Clear(bool withChildren) {
    std::vector<ParticleSystem*> all{this};
    if (withChildren && gameObject()) all = gameObject()->GetComponentsInChildren<ParticleSystem>();
    if (all.empty() || all.front() != this) all.insert(all.begin(), this);
    for (ParticleSystem* ps : all)
        ps->m_particles.clear();
}

void ParticleSystem::EmitOne(const glm::mat4& toSpace, float countScale) {
    // At the limit the spawn is dropped, not put off until there is room.
    if (static_cast<int>(m_particles.size()) >= Limit(countScale)) return;
    Random::Stream& r = Random::Engine();
    glm::vec3 pos(0.0f), dir(0, 1, 0);
    if (shape == "Cone") {
        // A point on the disc, and a direction within the cone around up.
        float a = r.Range(0.0f, glm::two_pi<float>());
        // The square root spreads points evenly over the disc: 0.25 gives half the radius, and
        // that inner disc holds a quarter of the area.
        float d = std::sqrt(r.Value()) * radius;
        pos = {d * std::cos(a), 0, d * std::sin(a)};
        float maxTilt = glm::radians(std::clamp(angle, 0.0f, 90.0f));
        // Picking the cosine evenly, not the angle, spreads directions evenly over the cone
        // instead of crowding them round its axis.
        float cosTilt = r.Range(std::cos(maxTilt), 1.0f);
        float sinTilt = std::sqrt(std::max(0.0f, 1 - cosTilt * cosTilt));
        float b = r.Range(0.0f, glm::two_pi<float>());
        dir = {sinTilt * std::cos(b), cosTilt, sinTilt * std::sin(b)};
    } else if (shape == "Sphere" || shape == "Hemisphere") {
        dir = RandomUnitVector();
        if (shape == "Hemisphere") dir.y = std::abs(dir.y);
        // The cube root does the same for a volume: 0.125 gives half the radius, which encloses an
        // eighth of the ball.
        pos = dir * (std::cbrt(r.Value()) * radius);
    } else if (shape == "Box") {
        // The direction stays straight up for a box.
        pos = glm::vec3(r.Range(-0.5f, 0.5f), r.Range(-0.5f, 0.5f), r.Range(-0.5f, 0.5f)) * boxSize;
    } else {
        dir = RandomUnitVector();
    }
    Particle p;
    p.lifetime = std::max(0.001f, Pick(startLifetime));
    p.size = std::max(0.0f, Pick(startSize));
    p.rotation = Pick(startRotation);
    float speed = Pick(startSpeed);
    if (m_worldSpace) {
        p.position = glm::vec3(toSpace * glm::vec4(pos, 1.0f));
        // Normalised, so the object's scale does not change the speed. The tiny offset avoids
        // dividing by zero when a zero scale wipes out the direction.
        p.velocity = glm::normalize(glm::mat3(toSpace) * dir + glm::vec3(1e-12f)) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    m_particles.push_back(p);
}

// Works whether or not the system is playing, at full count scale but still within maxParticles.
// The space is read afresh because Play may not have run since it was set.
void ParticleSystem::Emit(int count) {
    const glm::mat4 m = transform() ? transform()->localToWorldMatrix() : glm::mat4(1.0f);
    m_worldSpace = simulationSpace == "World";
    for (int i = 0; i < count; ++i)
        EmitOne(m, 1.0f);
}

void ParticleSystem::Simulate(float dt, float countScale) {
    Simulate(dt, countScale, transform() ? transform()->localToWorldMatrix() : glm::mat4(1.0f));
}

void ParticleSystem::Advance(std::vector<Particle>& particles, float dt, const glm::vec3& gravity,
                             float drag) {
    // Floored at zero so that a long step stops a particle rather than reversing it: drag 2 keeps
    // 0.8 over 0.1 s and 0 over 1 s.
    const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is advanced next.
            // This is quick but does not keep the particles in order.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::Simulate(float dt, float countScale, const glm::mat4& toWorld) {
    // Turns a negative or NaN step into zero.
    if (!(dt >= 0)) dt = 0;
    // Gravity pulls down in the world; in local space it is turned into the object's frame.
    glm::vec3 gravity(0, -9.81f * gravityModifier, 0);
    if (!m_worldSpace && gravityModifier != 0) gravity = glm::inverse(glm::mat3(toWorld)) * gravity;
    // Runs before emission, so particles spawned in this step are not aged or moved until the next
    // one.
    Advance(m_particles, dt, gravity, drag);
    if (m_playing && !m_cycleOver) {
        float step = dt;  // emission time this frame; negative while the start delay runs
        // The part of the step left after the delay counts as emission time: with 0.3 s left, a
        // 0.5 s step emits over 0.2 s, while a 0.1 s step only shortens the delay.
        if (m_delayLeft > 0) {
            if (step < m_delayLeft) {
                m_delayLeft -= step;
                step = -1;
            } else {
                step -= m_delayLeft;
                m_delayLeft = 0;
            }
        }
        if (step >= 0) {
            // The burst list may have changed size since Restart, and the counts are indexed
            // alongside it.
            if (m_burstsDone.size() != bursts.size()) m_burstsDone.assign(bursts.size(), 0);
            // With duration 1, time 0.9 and step 0.3, t1 is 1.2: the first pass covers 0.9 to 1,
            // then a looping system covers 0 to 0.2.
            float t0 = m_time, t1 = m_time + step;
            // Cycles are walked one at a time, so a long frame still fires each cycle's bursts once.
            for (int guard = 0; guard < 1000; ++guard) {
                const float end = std::min(t1, duration);
                // The fraction is carried over so that low rates add up: 1.6 due spawns 1 and
                // keeps 0.6, and another 1.6 makes 2.2, which spawns 2.
                m_emitCarry += rateOverTime * countScale * std::max(0.0f, end - t0);
                int n = static_cast<int>(m_emitCarry);
                m_emitCarry -= static_cast<float>(n);
                for (int k = 0; k < n; ++k)
                    EmitOne(toWorld, countScale);
                for (size_t b = 0; b < bursts.size(); ++b) {
                    const ParticleBurst& burst = bursts[b];
                    while (m_burstsDone[b] < burst.cycles) {
                        // Time 0.5, interval 0.2 and 3 cycles fire at 0.5, 0.7 and 0.9. A repeat
                        // due after the duration is not fired in that cycle.
                        float at = burst.time + burst.interval * static_cast<float>(m_burstsDone[b]);
                        if (at > end || at > duration) break;
                        ++m_burstsDone[b];
                        int count = static_cast<int>(std::ceil(burst.count * countScale - 1e-4f));
                        for (int k = 0; k < count; ++k)
                            EmitOne(toWorld, countScale);
                    }
                }
                if (t1 < duration) break;
                if (!looping) {
                    m_cycleOver = true;
                    // Holds the clock at the end of the cycle, so a one-shot system emits nothing
                    // more until it is restarted.
                    t1 = duration;
                    break;
                }
                t0 = 0;
                t1 -= duration;
                std::fill(m_burstsDone.begin(), m_burstsDone.end(), 0);
            }
            m_time = t1;
        }
    }
    // Play skips systems that are playing, so a finished one-shot can be played again only once
    // this has cleared the flag, or after Stop.
    if (m_playing && m_cycleOver && m_particles.empty()) m_playing = false;
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    // The divisor cannot be zero for spawned particles, as EmitOne gives them a lifetime of at
    // least 0.001.
    return Lerp(startColor, endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    // endSize is a factor on the starting size: size 2 with endSize 0.5 is 2 x 0.75 = 1.5 at half
    // its life.
    return p.size * (1 + (endSize - 1) * (p.age / p.lifetime));
}

void ParticleSystem::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
    m_worldSpace = simulationSpace == "World";
    m_additive = blend == "Additive";
    if (playOnAwake) {
        m_particles.clear();
        // Cleared first, as Play would otherwise skip this system and leave its old clock running.
        m_playing = false;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    // The particles must be handed over before they are cleared below. Only world-space ones
    // qualify, since local positions mean nothing without the object's transform.
    if (Renderer* r = world()->FindSystem<Renderer>()) {
        r->Remove(this);
        if (outliveObject && m_worldSpace && !m_particles.empty() && gameObject()->destroyPending())
            r->KeepParticles(*this);
    }
    m_particles.clear();
    m_playing = false;
}

}  // namespace engine
