#pragma once
// One trace line of the player's state for the program's --probe flag: the ball state, the body's
// position and velocity, the run's score and the shown score, the lowest beak height, and the
// camera's position, field of view and target, and where the bird and (while there is one) the chest
// show on the screen.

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
    // The middle of the chest on the end platform (its meshes' bounds, in the world), if a level
    // made one.
    static std::optional<glm::vec3> ChestCentre();
    // That point on the game camera's screen, in pixels from the bottom-left corner.
    static std::optional<glm::vec2> ChestScreen(const CameraControll& camera);
};

}  // namespace peckish
