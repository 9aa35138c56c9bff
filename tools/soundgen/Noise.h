#pragma once
// A seeded white-noise and random-number source: the same seed gives the same clip on every build.

#include <cstdint>

namespace peckish::soundgen {

class Noise {
public:
    explicit Noise(std::uint32_t seed);

    // Uniform in [-1, 1).
    float Sample();
    // Uniform in [lo, hi).
    double Range(double lo, double hi);

private:
    std::uint64_t Next();

    std::uint64_t m_state;
};

}  // namespace peckish::soundgen
