#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/soundgen/Biquad.h"
#include "tools/soundgen/Instruments.h"
#include "tools/soundgen/Noise.h"

namespace peckish::soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDt = 1.0 / Signal::kSampleRate;

double Time(std::size_t i) {
    return static_cast<double>(i) * kDt;
}

// Rises from 0 to a peak of 1 at `peakSeconds` and falls away after it, smoothly.
double Swell(double t, double peakSeconds, double sharpness) {
    double x = t / peakSeconds;
    return std::pow(x, sharpness) * std::exp(sharpness * (1.0 - x));
}

// A raised-cosine window over [start, start + length]: 0 outside, ramps of `edge` seconds inside.
double Gate(double t, double start, double length, double edge) {
    double local = t - start;
    if (local <= 0.0 || local >= length) return 0.0;
    double in = std::min(1.0, local / edge);
    double out = std::min(1.0, (length - local) / edge);
    double x = std::min(in, out);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Scatters short events over [0, spanSeconds), denser at the start: each gets a start time.
double ScatteredOnset(Noise& random, double spanSeconds, double clustering) {
    return spanSeconds * std::pow(random.Range(0.0, 1.0), clustering);
}

}  // namespace

Signal Release() {
    const double length = 0.34;
    Signal out(length);
    Noise noise(0x5EED01);
    Biquad band(Biquad::Shape::BandPass, 450.0, 1.6);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        double t = Time(i);
        // Whoosh: the band climbs from 450 Hz to 5 kHz as the bird leaves.
        band.Set(450.0 * std::pow(5000.0 / 450.0, t / length), 1.6);
        double whoosh = Swell(t, 0.09, 2.0) * band.Process(noise.Sample());
        // Twang: the stretched beak snapping free, 260 Hz up to 1.1 kHz.
        double f = 260.0 * std::pow(1100.0 / 260.0, std::min(1.0, t / 0.22));
        phase += kTwoPi * f * kDt;
        double twang =
            Gate(t, 0.0, length, 0.004) * std::exp(-t / 0.12) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        out[i] = static_cast<float>(3.0 * whoosh + 0.5 * twang);
    }
    return out;
}

Signal HitOn() {
    const double length = 0.26;
    // A small block of wood: a low body mode that thunks down in pitch, and brighter knock modes.
    const std::array<Mode, 5> wood = {{
        {180.0, 1.0, 0.070},
        {420.0, 0.5, 0.045},
        {760.0, 0.55, 0.030},
        {1230.0, 0.3, 0.020},
        {2050.0, 0.15, 0.012},
    }};
    Signal out = ModalStrike(wood, length, 0.0008, 0.25, 0.012);
    Noise noise(0x5EED02);
    out.Mix(NoiseBurst(noise, 0.03, 2500.0, 1.0, 0.0005, 0.004), 0.0, 1.5f);  // the beak's point going in
    return out;
}

Signal Hit() {
    const double length = 0.2;
    // Stone: high, tightly damped modes (hard, no ring) over a short dull thud.
    const std::array<Mode, 4> stone = {{
        {1250.0, 0.7, 0.020},
        {1980.0, 0.55, 0.015},
        {2900.0, 0.4, 0.010},
        {4300.0, 0.25, 0.006},
    }};
    Signal out = ModalStrike(stone, length, 0.0003);
    const std::array<Mode, 1> thud = {{{120.0, 0.6, 0.025}}};
    out.Mix(ModalStrike(thud, length, 0.0005, 0.5, 0.01), 0.0);
    Noise noise(0x5EED03);
    out.Mix(NoiseBurst(noise, 0.05, 2800.0, 0.9, 0.0003, 0.006), 0.0, 3.0f);
    return out;
}

Signal Broken() {
    const double length = 0.45;
    Noise random(0x5EED04);
    // The first blow: a lower, heavier wood thunk than the beak's, with a dull crunch under it.
    const std::array<Mode, 4> crate = {{
        {140.0, 1.0, 0.060},
        {330.0, 0.6, 0.040},
        {610.0, 0.5, 0.030},
        {990.0, 0.3, 0.020},
    }};
    Signal out = ModalStrike(crate, length, 0.0008, 0.3, 0.015);
    out.Mix(NoiseBurst(random, 0.25, 350.0, 0.7, 0.001, 0.06), 0.0, 2.0f);
    // Crunch: many short noise grains of differing colour, crowded at the start and thinning out.
    for (int g = 0; g < 60; ++g) {
        double onset = ScatteredOnset(random, 0.32, 1.4);
        double centre = std::exp(random.Range(std::log(400.0), std::log(3500.0)));
        double q = random.Range(1.2, 3.5);
        double decay = random.Range(0.003, 0.018);
        double level = random.Range(0.5, 1.0) * std::exp(-onset / 0.15);
        out.Mix(NoiseBurst(random, decay * 6.0, centre, q, 0.0005, decay), onset,
                static_cast<float>(3.0 * level));
    }
    // Splinters: tiny pieces of board snapping, each a single short woody ring.
    for (int s = 0; s < 10; ++s) {
        double onset = ScatteredOnset(random, 0.3, 1.5);
        const std::array<Mode, 1> splinter = {
            {{random.Range(700.0, 2600.0), 1.0, random.Range(0.015, 0.03)}}};
        out.Mix(ModalStrike(splinter, 0.12, 0.0005), onset, static_cast<float>(0.3 * std::exp(-onset / 0.2)));
    }
    out.FadeOut(0.04);
    return out;
}

Signal GlassBroken() {
    const double length = 0.46;
    Noise random(0x5EED05);
    Signal out(length);
    // The crack: a bright hiss and a sharp tick.
    out.Mix(NoiseBurst(random, 0.15, 5000.0, 0.7, 0.0003, 0.02), 0.0, 2.5f);
    out.Mix(NoiseBurst(random, 0.05, 1800.0, 1.0, 0.0003, 0.008), 0.0, 1.5f);
    // Shards: small glass bars ringing at inharmonic partials (1 : 2.76), falling over each other.
    for (int s = 0; s < 36; ++s) {
        double onset = ScatteredOnset(random, 0.33, 1.6);
        double f = random.Range(2600.0, 7800.0);
        double decay = random.Range(0.03, 0.1);
        const std::array<Mode, 2> shard = {{{f, 1.0, decay}, {f * 2.76, 0.35, decay * 0.5}}};
        double level = random.Range(0.4, 1.0) * std::exp(-onset / 0.2);
        out.Mix(ModalStrike(shard, decay * 5.0, 0.0004), onset, static_cast<float>(0.35 * level));
    }
    out.FadeOut(0.04);
    return out;
}

Signal Defeat() {
    const double length = 0.48;
    Signal out(length);
    // A muted, brassy saw; each note's filter opens and closes, the "wah" of a sad trombone.
    std::array<double, 20> saw{};
    for (std::size_t k = 0; k < saw.size(); ++k)
        saw[k] = 1.0 / static_cast<double>(k + 1);
    struct Note {
        double start, length, semitones;
    };
    const std::array<Note, 4> notes = {
        {{0.0, 0.1, -2}, {0.105, 0.1, -3}, {0.21, 0.1, -4}, {0.315, 0.165, -5}}};
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const Note& note = notes[n];
        const bool last = n + 1 == notes.size();
        Signal voice(note.length);
        Biquad wah(Biquad::Shape::LowPass, 500.0, 2.0);
        double phase = 0.0;
        for (std::size_t i = 0; i < voice.Size(); ++i) {
            double t = Time(i);
            double x = t / note.length;
            double semis = note.semitones;
            // The last note sags a semitone and a half and wobbles.
            if (last) semis += -1.5 * x + 0.25 * std::sin(kTwoPi * 7.0 * t) * x;
            double f = NoteHz(semis);
            phase += kTwoPi * f * kDt;
            wah.Set(500.0 + 1600.0 * std::sin(std::numbers::pi * x), 2.0);
            double env = Gate(t, 0.0, note.length, last ? 0.03 : 0.012);
            voice[i] = static_cast<float>(env * wah.Process(static_cast<float>(HarmonicSum(phase, f, saw))));
        }
        out.Mix(voice, note.start);
    }
    return out;
}

Signal Victory() {
    const double length = 0.48;
    Signal out(length);
    // A bright, brassy square-and-saw mix.
    const std::array<double, 9> brass = {1.0, 0.35, 0.33, 0.2, 0.2, 0.1, 0.14, 0.05, 0.1};
    struct Note {
        double start, semitones, gain;
        bool held;  // held with vibrato to the end; the others ring down
    };
    // C5 E5 G5 then C6 held, with C4 joining under the top note.
    const std::array<Note, 5> notes = {{{0.0, 3, 0.7, false},
                                        {0.06, 7, 0.7, false},
                                        {0.12, 10, 0.7, false},
                                        {0.18, 15, 1.0, true},
                                        {0.18, -9, 0.4, false}}};
    for (const Note& note : notes) {
        const bool top = note.held;
        Signal voice(length - note.start);
        double phase = 0.0;
        for (std::size_t i = 0; i < voice.Size(); ++i) {
            double t = Time(i);
            double vibrato = top ? 0.12 * std::sin(kTwoPi * 6.0 * t) * std::min(1.0, t / 0.15) : 0.0;
            double f = NoteHz(note.semitones + vibrato);
            phase += kTwoPi * f * kDt;
            // Arpeggio notes ring down; the top note settles to a held level.
            double body = top ? 0.65 + 0.35 * std::exp(-t / 0.05) : std::exp(-t / 0.2);
            double env = Gate(t, 0.0, voice.Seconds(), 0.004) * body;
            double sparkle = std::exp(-t / 0.04) * 0.3 * std::sin(2.0 * phase);
            voice[i] = static_cast<float>(note.gain * env * (HarmonicSum(phase, f, brass) + sparkle));
        }
        out.Mix(voice, note.start);
    }
    out.FadeOut(0.06);
    return out;
}

Signal CollectItem(int step) {
    // Degrees of the A major scale from A5 up to A6.
    const std::array<int, 8> scale = {12, 14, 16, 17, 19, 21, 23, 24};
    double f = NoteHz(scale[static_cast<std::size_t>(std::clamp(step, 1, 8) - 1)]);
    // A struck coin: a clear fundamental with harmonic overtones and a brief metallic glint.
    const std::array<Mode, 4> coin = {{
        {f, 1.0, 0.13},
        {2.0 * f, 0.32, 0.07},
        {3.0 * f, 0.12, 0.04},
        {4.16 * f, 0.2, 0.012},
    }};
    return ModalStrike(coin, 0.32, 0.0015);
}

}  // namespace peckish::soundgen
