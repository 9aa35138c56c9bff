#pragma once
// The background loop: eight bars of a light tune over C - Am - F - G, plucked melody and off-beat
// chords over a soft bass and brushed percussion. Whatever rings past the last bar continues at the
// first, so the loop point is seamless.

#include "tools/soundgen/Signal.h"

namespace peckish::soundgen {

class BackgroundMusic {
public:
    static constexpr double kBeatsPerMinute = 120.0;
    static constexpr int kBars = 8;
    static constexpr int kBeatsPerBar = 4;

    static double LengthSeconds() { return kBars * kBeatsPerBar * 60.0 / kBeatsPerMinute; }

    static Signal Render();
};

}  // namespace peckish::soundgen
