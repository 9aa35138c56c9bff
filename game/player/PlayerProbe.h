#pragma once
// One trace line of the player's state for the program's --probe flag: the ball state, the body's
// position and velocity, the run's score and the shown score, the lowest beak height, and the
// camera's position, field of view and target.

#include <nlohmann/json.hpp>

namespace peckish {

class PlayerProbe {
public:
    // The fields of the line; {"player": null} while there is no player.
    static nlohmann::ordered_json Snapshot();
    // Writes the line as the trace event "probe" (nothing while the trace is off).
    static void Write();
};

}  // namespace peckish
