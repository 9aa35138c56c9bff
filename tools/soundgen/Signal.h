#pragma once
// A mono clip being synthesised: float samples at the game's output rate, with the mixing and
// mastering steps every clip goes through before it is written.

#include <cstddef>
#include <vector>

namespace peckish::soundgen {

class Signal {
public:
    static constexpr int kSampleRate = 44100;

    Signal() = default;
    // A silent signal of the given length.
    explicit Signal(double seconds);

    static std::size_t SamplesFor(double seconds);

    std::size_t Size() const { return m_samples.size(); }
    double Seconds() const { return static_cast<double>(m_samples.size()) / kSampleRate; }
    float& operator[](std::size_t i) { return m_samples[i]; }
    float operator[](std::size_t i) const { return m_samples[i]; }
    const std::vector<float>& Samples() const { return m_samples; }

    // Adds `other` scaled by `gain` starting at `atSeconds`; what falls past the end is dropped.
    void Mix(const Signal& other, double atSeconds, float gain = 1.0f);
    // As Mix, but what falls past the end continues from the start, as it does when the clip loops.
    void MixLooped(const Signal& other, double atSeconds, float gain = 1.0f);

    // Raised-cosine ramps from and to silence at the ends (the clip never starts or stops with a click).
    void FadeIn(double seconds);
    void FadeOut(double seconds);

    float Peak() const;
    // Scales the clip so its loudest sample sits at `dbfs` (a silent clip stays silent).
    void NormalisePeak(double dbfs);

private:
    std::vector<float> m_samples;
};

}  // namespace peckish::soundgen
