#pragma once
// The seeded random generator. Everything the game draws "uniformly at random" comes from the
// gameplay stream (the static functions) in a fixed order; engine effects such as particles draw
// from Random::Engine(), a second stream seeded from the same seed, so they never shift a gameplay
// value. Both run a PCG32 generator written out here, with fixed arithmetic for ranges, so a seed
// gives the same numbers on every machine and compiler. Main thread only.

#include <cstdint>

namespace engine {

class Random {
public:
    // One independent sequence of numbers.
    class Stream {
    public:
        // `sequence` picks one of the generator's 2^63 distinct sequences.
        explicit Stream(uint64_t seed = 0, uint64_t sequence = 0) { Seed(seed, sequence); }

        void Seed(uint64_t seed, uint64_t sequence = 0);
        // An integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
        int Range(int minInclusive, int maxExclusive);
        // A float in [min, max], both ends included (either order of the ends).
        float Range(float min, float max);
        // A float in [0, 1], both ends included.
        float Value();
        // The next raw 32 bits.
        uint32_t NextUInt();

    private:
        uint64_t m_state = 0;
        uint64_t m_increment = 1;  // always odd
    };

    // Seeds the gameplay stream and the engine stream. Until the first call both run from seed 0.
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive) {
        return Gameplay().Range(minInclusive, maxExclusive);
    }
    static float Range(float min, float max) { return Gameplay().Range(min, max); }
    static float Value() { return Gameplay().Value(); }

    // The stream for engine-internal randomness.
    static Stream& Engine();
    static Stream& Gameplay();
};

}  // namespace engine
