/*
 * Synthesises the raw sounds by adding up decaying sines or by filtering noise, sample by sample,
 * into a new Signal. The struck and noise sources share one attack ramp, while the plucked one
 * relies on the fades of Signal. Partials too high for the sample rate are skipped or muted,
 * because they would fold back as false lower tones.
 */
#include "tools/soundgen/Instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/soundgen/Biquad.h"

namespace peckish::soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// 0 to 1 over `attack` seconds along a raised cosine.
double Ramp(double t, double attack) {
    // Testing this first also keeps an attack of zero from reaching the division below.
    if (t >= attack) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
}

}  // namespace

Signal ModalStrike(std::span<const Mode> modes, double seconds, double attackSeconds, double pitchDrop,
                   double dropSeconds) {
    Signal out(seconds);
    const double dt = 1.0 / Signal::kSampleRate;
    for (const Mode& mode : modes) {
        double phase = 0.0;
        for (std::size_t i = 0; i < out.Size(); ++i) {
            double t = static_cast<double>(i) * dt;
            // A 180 Hz mode with a drop of 0.25 starts at 225 Hz and, after one dropSeconds, has
            // come down to about 197 Hz.
            double f = mode.frequencyHz * (1.0 + pitchDrop * std::exp(-t / dropSeconds));
            if (f < Signal::kSampleRate / 2.0) {
                out[i] += static_cast<float>(mode.amplitude * Ramp(t, attackSeconds) *
                                             std::exp(-t / mode.decaySeconds) * std::sin(phase));
            }
            // The phase is accumulated because the frequency changes over time; it advances even
            // while the mode is muted, so a mode gliding down below Nyquist enters at its proper
            // phase.
            phase += kTwoPi * f * dt;
        }
    }
    return out;
}

Signal NoiseBurst(Noise& noise, double seconds, double centreHz, double q, double attackSeconds,
                  double decaySeconds) {
    Signal out(seconds);
    Biquad filter(Biquad::Shape::BandPass, centreHz, q);
    const double dt = 1.0 / Signal::kSampleRate;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        double t = static_cast<double>(i) * dt;
        // The max holds the decay at 1 until the attack is over, so the burst reaches its full
        // envelope before falling.
        double env = Ramp(t, attackSeconds) * std::exp(-std::max(0.0, t - attackSeconds) / decaySeconds);
        out[i] = static_cast<float>(env) * filter.Process(noise.Sample());
    }
    return out;
}

Signal Pluck(double frequencyHz, double seconds, double decaySeconds, double brightness) {
    Signal out(seconds);
    const double dt = 1.0 / Signal::kSampleRate;
    const double pluckPoint = 0.18;  // fraction of the string length
    // Brightness 0 gives 4 partials, 0.5 gives 10 and 1 gives 16.
    const int partials = 4 + static_cast<int>(std::lround(12.0 * std::clamp(brightness, 0.0, 1.0)));
    for (int k = 1; k <= partials; ++k) {
        double f = frequencyHz * k;
        if (f >= Signal::kSampleRate * 0.45) break;
        // Partials with a node close to the pluck point come out weak: for k = 11 the sine's
        // argument is 1.98 pi, so that one almost vanishes.
        double amplitude = std::fabs(std::sin(std::numbers::pi * k * pluckPoint)) / k;
        double decay = decaySeconds / (1.0 + 0.45 * (k - 1));
        for (std::size_t i = 0; i < out.Size(); ++i) {
            double t = static_cast<double>(i) * dt;
            out[i] += static_cast<float>(amplitude * std::exp(-t / decay) * std::sin(kTwoPi * f * t));
        }
    }
    out.FadeIn(0.002);
    // Capping the release at a third of the note keeps short ones audible: 0.06 s fades over 0.02
    // s.
    out.FadeOut(std::min(0.03, seconds / 3.0));
    return out;
}

double HarmonicSum(double phase, double frequencyHz, std::span<const double> amplitudes) {
    double sum = 0.0;
    for (std::size_t k = 1; k <= amplitudes.size(); ++k) {
        if (frequencyHz * static_cast<double>(k) >= Signal::kSampleRate * 0.45) break;
        sum += amplitudes[k - 1] * std::sin(static_cast<double>(k) * phase);
    }
    return sum;
}

double NoteHz(double semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

}  // namespace peckish::soundgen
