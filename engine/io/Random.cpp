#include "engine/io/Random.h"

#include <algorithm>

namespace engine {

namespace {

// The gameplay and engine streams use different sequences of the generator, and the engine stream's
// state is mixed from the seed, so the two never run in step.
constexpr uint64_t kGameplaySequence = 0x5eed;
constexpr uint64_t kEngineSequence = 0xe4c1;
constexpr uint64_t kEngineSeedMix = 0x9e3779b97f4a7c15ull;

// SplitMix64 finaliser: spreads a seed's bits over the whole word.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

// PCG32 (XSH RR variant): a 64-bit linear congruential state, output by an xorshift and a rotation.
void Random::Stream::Seed(uint64_t seed, uint64_t sequence) {
    m_state = 0;
    m_increment = (sequence << 1u) | 1u;
    NextUInt();
    m_state += Mix(seed);
    NextUInt();
}

uint32_t Random::Stream::NextUInt() {
    uint64_t old = m_state;
    m_state = old * 6364136223846793005ull + m_increment;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Stream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-reject: unbiased, and the draws it takes depend only on the seed and the span.
    uint64_t product = static_cast<uint64_t>(NextUInt()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(product >> 32));
}

float Random::Stream::Value() {
    // 24 bits, the precision of a float, spread over [0, 1] with both ends reachable.
    return static_cast<float>(static_cast<double>(NextUInt() >> 8) / 16777215.0);
}

float Random::Stream::Range(float min, float max) {
    double t = Value();
    auto value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

Random::Stream& Random::Gameplay() {
    static Stream stream(0, kGameplaySequence);
    return stream;
}

Random::Stream& Random::Engine() {
    static Stream stream(0 ^ kEngineSeedMix, kEngineSequence);
    return stream;
}

void Random::Seed(uint64_t seed) {
    Gameplay().Seed(seed, kGameplaySequence);
    Engine().Seed(seed ^ kEngineSeedMix, kEngineSequence);
}

}  // namespace engine
