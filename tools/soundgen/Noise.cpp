#include "tools/soundgen/Noise.h"

namespace peckish::soundgen {

// splitmix64 spreads the seed so that neighbouring seeds give unrelated streams.
Noise::Noise(std::uint32_t seed) : m_state(seed + 0x9E3779B97F4A7C15ull) {}

std::uint64_t Noise::Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Noise::Range(double lo, double hi) {
    // 53 random bits give a double in [0, 1).
    double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

float Noise::Sample() {
    return static_cast<float>(Range(-1.0, 1.0));
}

}  // namespace peckish::soundgen
