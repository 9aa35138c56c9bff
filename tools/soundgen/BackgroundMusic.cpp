#include "tools/soundgen/BackgroundMusic.h"

#include <array>

#include "tools/soundgen/Instruments.h"
#include "tools/soundgen/Noise.h"

namespace peckish::soundgen {

namespace {

constexpr double kBeat = 60.0 / BackgroundMusic::kBeatsPerMinute;
constexpr double kEighth = kBeat / 2.0;
constexpr double kBar = kBeat * BackgroundMusic::kBeatsPerBar;

// Notes are semitones from A4: C4 -9, E4 -5, G4 -2, C5 3, E5 7, G5 10, A5 12, C6 15.
struct Chord {
    std::array<int, 3> voicing;  // close voicing around middle C
    int root;                    // bass root
    int fifth;                   // bass fifth
};

// One chord a bar: C, Am, F, G, twice.
constexpr std::array<Chord, 4> kChords = {{
    {{-9, -5, -2}, -21, -26},   // C: C4 E4 G4, bass C3 / G2
    {{-9, -5, 0}, -24, -29},    // Am: C4 E4 A4, bass A2 / E2
    {{-9, -4, 0}, -28, -21},    // F: C4 F4 A4, bass F2 / C3
    {{-10, -7, -2}, -26, -19},  // G: B3 D4 G4, bass G2 / D3
}};

struct MelodyNote {
    int bar;
    int eighth;  // start within the bar, in eighths
    int length;  // in eighths
    int semitones;
};

constexpr auto kMelody = std::to_array<MelodyNote>({
    // C
    {0, 0, 2, 7},
    {0, 2, 1, 10},
    {0, 3, 1, 12},
    {0, 4, 2, 10},
    {0, 6, 2, 7},
    // Am
    {1, 0, 2, 3},
    {1, 2, 1, 7},
    {1, 3, 1, 10},
    {1, 4, 3, 12},
    // F
    {2, 0, 2, 12},
    {2, 2, 1, 10},
    {2, 3, 1, 8},
    {2, 4, 2, 7},
    {2, 6, 2, 3},
    // G
    {3, 0, 2, 5},
    {3, 2, 1, 7},
    {3, 3, 1, 5},
    {3, 4, 2, 2},
    {3, 6, 2, -2},
    // C
    {4, 0, 2, 7},
    {4, 2, 1, 10},
    {4, 3, 1, 12},
    {4, 4, 2, 10},
    {4, 6, 2, 15},
    // Am
    {5, 0, 2, 12},
    {5, 2, 1, 10},
    {5, 3, 1, 7},
    {5, 4, 2, 12},
    {5, 6, 2, 15},
    // F
    {6, 0, 1, 15},
    {6, 1, 1, 12},
    {6, 2, 2, 8},
    {6, 4, 1, 12},
    {6, 5, 1, 10},
    {6, 6, 2, 8},
    // G, resting on its last beat so the phrase breathes before it starts again
    {7, 0, 2, 5},
    {7, 2, 2, 10},
    {7, 4, 1, 5},
    {7, 5, 1, 2},
});

void AddBass(Signal& mix, double barStart, const Chord& chord) {
    const float gain = 0.4f;
    // Root, a short root on the "and" of two, the fifth on three, the root again on four.
    mix.MixLooped(Pluck(NoteHz(chord.root), 0.7, 0.45, 0.2), barStart, gain);
    mix.MixLooped(Pluck(NoteHz(chord.root), 0.2, 0.45, 0.2), barStart + kBeat * 1.5, gain * 0.7f);
    mix.MixLooped(Pluck(NoteHz(chord.fifth), 0.45, 0.45, 0.2), barStart + kBeat * 2, gain);
    mix.MixLooped(Pluck(NoteHz(chord.root), 0.4, 0.45, 0.2), barStart + kBeat * 3, gain * 0.8f);
}

void AddChords(Signal& mix, double barStart, const Chord& chord) {
    // Light strums on every off-beat, the notes a few milliseconds apart.
    for (int beat = 0; beat < BackgroundMusic::kBeatsPerBar; ++beat) {
        double at = barStart + beat * kBeat + kEighth;
        for (std::size_t n = 0; n < chord.voicing.size(); ++n) {
            mix.MixLooped(Pluck(NoteHz(chord.voicing[n]), 0.22, 0.12, 0.5),
                          at + 0.006 * static_cast<double>(n), 0.11f);
        }
    }
}

void AddDrums(Signal& mix, double barStart, Noise& noise) {
    const std::array<Mode, 1> kick = {{{55.0, 1.0, 0.12}}};
    for (int beat = 0; beat < BackgroundMusic::kBeatsPerBar; ++beat) {
        double at = barStart + beat * kBeat;
        if (beat % 2 == 0) {
            mix.MixLooped(ModalStrike(kick, 0.3, 0.002, 1.7, 0.03), at, 0.35f);
        } else {
            // A brushed backbeat.
            mix.MixLooped(NoiseBurst(noise, 0.15, 1800.0, 0.9, 0.001, 0.045), at, 0.35f);
        }
        // Shaker on every eighth, leaning on the off-beat.
        mix.MixLooped(NoiseBurst(noise, 0.08, 8000.0, 0.8, 0.001, 0.012), at, 0.18f);
        mix.MixLooped(NoiseBurst(noise, 0.08, 8000.0, 0.8, 0.001, 0.02), at + kEighth, 0.3f);
    }
}

}  // namespace

Signal BackgroundMusic::Render() {
    Signal mix(LengthSeconds());
    Noise noise(0x5EED10);
    for (int bar = 0; bar < kBars; ++bar) {
        double barStart = bar * kBar;
        const Chord& chord = kChords[static_cast<std::size_t>(bar) % kChords.size()];
        AddBass(mix, barStart, chord);
        AddChords(mix, barStart, chord);
        AddDrums(mix, barStart, noise);
    }
    for (const MelodyNote& note : kMelody) {
        double at = note.bar * kBar + note.eighth * kEighth;
        mix.MixLooped(Pluck(NoteHz(note.semitones), note.length * kEighth, 0.35, 0.8), at, 0.34f);
    }
    return mix;
}

}  // namespace peckish::soundgen
