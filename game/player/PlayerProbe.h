#pragma once
// One trace line of the player's state for the program's --probe flag: the ball state, the body's
// position and velocity, the run's score and the shown score, the lowest beak height, and the
// camera's position, field of view and target, and where the bird and (while there is one) the chest
// show on the screen ("ballScreen", "chestScreen": pixels from the bottom-left corner, left out for a
// point behind the camera).

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>

namespace peckish {

class CameraControll;

class PlayerProbe {
public:
    // The fields of the line; {"player": null} while there is no player.
    static nlohmann::ordered_json Snapshot();
    // Writes the line as the trace event "probe" (nothing while the trace is off).
    static void Write();
    // Where the middle of the chest on the end platform shows on the game camera's screen, in pixels
    // from the bottom-left corner, if a level made a chest (and it is in front of the camera).
    static std::optional<glm::vec2> ChestScreen(const CameraControll& camera);
};

}  // namespace peckish
