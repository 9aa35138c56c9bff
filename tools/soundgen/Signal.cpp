/*
 * Holds the sample buffer and the operations that add clips together, shape their ends and set
 * their level. Times in seconds all pass through one rounding conversion to sample counts, so
 * lengths and offsets agree. Mixing does not limit the sum, so values may exceed 1 until the peak
 * is normalised.
 */
#include "tools/soundgen/Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace peckish::soundgen {

Signal::Signal(double seconds) : m_samples(SamplesFor(seconds), 0.0f) {}

std::size_t Signal::SamplesFor(double seconds) {
    // Written as a negated comparison so that NaN also yields 0, along with zero and negative
    // times.
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

void Signal::Mix(const Signal& other, double atSeconds, float gain) {
    std::size_t start = SamplesFor(atSeconds);
    // This check must precede the subtraction below, which is unsigned and would wrap.
    if (start >= m_samples.size()) return;
    std::size_t count = std::min(other.Size(), m_samples.size() - start);
    for (std::size_t i = 0; i < count; ++i)
        m_samples[start + i] += gain * other[i];
}

void Signal::MixLooped(const Signal& other, double atSeconds, float gain) {
    if (m_samples.empty()) return;
    // A clip longer than the loop wraps repeatedly and adds onto itself.
    std::size_t at = SamplesFor(atSeconds) % m_samples.size();
    for (std::size_t i = 0; i < other.Size(); ++i)
        m_samples[(at + i) % m_samples.size()] += gain * other[i];
}

void Signal::FadeIn(double seconds) {
    std::size_t n = std::min(SamplesFor(seconds), m_samples.size());
    for (std::size_t i = 0; i < n; ++i) {
        double x = static_cast<double>(i) / static_cast<double>(n);
        m_samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
}

void Signal::FadeOut(double seconds) {
    std::size_t n = std::min(SamplesFor(seconds), m_samples.size());
    std::size_t size = m_samples.size();
    // The last sample lands exactly on zero.
    for (std::size_t i = 0; i < n; ++i) {
        // A one-sample fade takes x = 1 directly, which avoids dividing by zero and still silences
        // that sample.
        double x = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
        m_samples[size - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
    }
}

float Signal::Peak() const {
    float peak = 0.0f;
    for (float s : m_samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void Signal::NormalisePeak(double dbfs) {
    float peak = Peak();
    if (peak <= 0.0f) return;
    // At -3 dBFS the target is about 0.708, so a peak of 1.4 gives a gain of about 0.506.
    float gain = static_cast<float>(std::pow(10.0, dbfs / 20.0)) / peak;
    for (float& s : m_samples)
        s *= gain;
}

}  // namespace peckish::soundgen
