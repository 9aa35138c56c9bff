#pragma once
// A particle effect: camera-facing billboards emitted over time and in bursts from a shape around
// the object, moving with their speed, gravity and drag, changing colour and size over their life.
//
// Play starts the effect (from its beginning when it was not playing); Stop ends the emission and
// lets the live particles finish (or clears them). Both act on the effects of the active children
// too unless asked not to. isPlaying is true from Play until Stop, or, for an effect that does not
// loop, until its duration is over and its last particle has died. With playOnAwake the effect
// starts each time it is enabled; disabling it clears its particles, except that with
// outliveObject the particles of a world-space effect whose object is destroyed fly on and fade out
// as they would have (a pickup that vanishes at once still bursts).
//
// Shapes emit along the object's up (+y) axis: "Cone" (within `angle` of up, from a disc of
// `radius`), "Sphere" and "Hemisphere" (outward from a ball of `radius`), "Box" (up, from a box of
// `boxSize`), "Point" (every direction from the centre). Randomness comes from the engine's own
// stream, so effects never shift a gameplay draw. At quality level 0 emission counts and the
// particle limit are halved.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the effect's cycle
    int count = 10;
    int cycles = 1;         // repeats of the burst
    float interval = 0.1f;  // seconds between repeats

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("count", count);
        v("cycles", cycles);
        v("interval", interval);
    }
};

class ParticleSystem final : public Component {
public:
    struct Particle {
        glm::vec3 position;  // world space, or the object's local space (simulationSpace "Local")
        glm::vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;  // degrees
    };

    // Settings (serialised). Ranges are [min, max] picked uniformly per particle.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    glm::vec2 startLifetime{1, 1};
    glm::vec2 startSpeed{5, 5};
    glm::vec2 startSize{1, 1};
    glm::vec2 startRotation{0, 0};  // degrees
    Color startColor = Color::White();
    Color endColor = Color::White();  // reached at the end of a particle's life
    float endSize = 1;                // size multiplier reached at the end of life
    float gravityModifier = 0;        // times 9.81 units/s^2 downwards
    float drag = 0;                   // fraction of speed lost per second
    float rateOverTime = 10;          // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    std::string shape = "Cone";
    float radius = 0.25f;
    float angle = 25;  // cone half-angle, degrees
    glm::vec3 boxSize{1, 1, 1};
    std::string simulationSpace = "Local";  // or "World": particles stay where they were emitted
    std::string blend = "Alpha";            // or "Additive"
    AssetRef<Texture> texture;              // empty: a soft round dot
    bool outliveObject = false;             // see above

    // Control.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clearParticles = false);
    void Clear(bool withChildren = true);
    // Emits particles at once, playing or not.
    void Emit(int count);
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const;
    // Not playing and no particle left.
    bool isStopped() const { return !m_playing && m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return m_time; }

    // Engine side: one simulation step (the renderer runs it every frame); new particles are emitted
    // from `toWorld` (the object's world matrix, or where the renderer draws the object).
    void Simulate(float dt, float countScale);
    void Simulate(float dt, float countScale, const glm::mat4& toWorld);
    const std::vector<Particle>& particles() const { return m_particles; }
    bool worldSpace() const { return m_worldSpace; }
    bool additive() const { return m_additive; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    // Ages the particles by dt, drops the dead and moves the rest (gravity in the particles' space).
    static void Advance(std::vector<Particle>& particles, float dt, const glm::vec3& gravity, float drag);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("startDelay", startDelay);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startRotation", startRotation);
        v("startColor", startColor);
        v("endColor", endColor);
        v("endSize", endSize);
        v("gravityModifier", gravityModifier);
        v("drag", drag);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("maxParticles", maxParticles);
        v("shape", shape);
        v("radius", radius);
        v("angle", angle);
        v("boxSize", boxSize);
        v("simulationSpace", simulationSpace);
        v("blend", blend);
        v("texture", texture);
        v("outliveObject", outliveObject);
    }
    void AfterFieldsLoaded();

private:
    void Restart();
    void EmitOne(const glm::mat4& toSpace, float countScale);
    int Limit(float countScale) const;

    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_time = 0;  // into the cycle, after the start delay
    float m_delayLeft = 0;
    float m_emitCarry = 0;          // fractional particles owed by the rate
    std::vector<int> m_burstsDone;  // per burst, repeats emitted this cycle
    bool m_cycleOver = false;       // a non-looping effect past its duration
    bool m_worldSpace = false;
    bool m_additive = false;
};

}  // namespace engine
