#pragma once
// The sound sources the clips are built from: struck resonances, filtered noise bursts, plucked notes
// and harmonic oscillators. Every source starts from silence with a short ramp.

#include <span>
#include <vector>

#include "tools/soundgen/Noise.h"
#include "tools/soundgen/Signal.h"

namespace peckish::soundgen {

// One resonance of a struck object.
struct Mode {
    double frequencyHz;
    double amplitude;
    double decaySeconds;  // time for the mode to fall to 1/e
};

// A struck object: decaying sines at the modes' frequencies. Each frequency starts `pitchDrop` times
// higher (0 for none) and settles with the time constant `dropSeconds`, as a thunk does.
Signal ModalStrike(std::span<const Mode> modes, double seconds, double attackSeconds, double pitchDrop = 0.0,
                   double dropSeconds = 0.01);

// White noise through a band-pass around `centreHz`, ramped in over `attackSeconds` and then decaying.
Signal NoiseBurst(Noise& noise, double seconds, double centreHz, double q, double attackSeconds,
                  double decaySeconds);

// A plucked note of `seconds` (its release included): harmonics whose upper partials die away
// sooner, plucked near one end of the string. `brightness` in [0, 1] sets how many partials ring.
Signal Pluck(double frequencyHz, double seconds, double decaySeconds, double brightness);

// Sum of harmonics k = 1, 2, ... of `phase` (radians) weighted by `amplitudes`; partials that would
// pass Nyquist at `frequencyHz` are left out.
double HarmonicSum(double phase, double frequencyHz, std::span<const double> amplitudes);

// Frequency of a note given as semitones from A4 (440 Hz).
double NoteHz(double semitonesFromA4);

}  // namespace peckish::soundgen
