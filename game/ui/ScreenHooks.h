#pragma once
// Where the screens reach the game controller and the player controller. Each operation goes to the
// singleton (MyGameManager, PlayerControll) unless a replacement is set; tests set replacements to
// watch what a screen asks of the game without running one. Where the scene has no such controller
// (a screen opened over a level preview) the operation does nothing and IsBestScore is false.

#include <functional>
#include <glm/glm.hpp>
#include <optional>

#include "game/core/BallState.h"

namespace peckish {

class ScreenHooks {
public:
    // The game controller: whether this attempt set a new best score (the fail screen's continue).
    static bool IsBestScore();
    // The player controller: the run's score (0 without a player), the score back to 0, and the
    // level built again for play.
    static int CurrentScore();
    static void ResetCurrentScore();
    static void PrepareLevel(int level);
    // The player controller's bird: its state, and where it and the chest on the end platform show on
    // the game camera's screen (pixels from the bottom-left corner). None without a player, a camera
    // or a chest, or for a point behind the camera.
    static std::optional<BallState> PlayerState();
    static std::optional<glm::vec2> BirdOnScreen();
    static std::optional<glm::vec2> ChestOnScreen();

    static inline std::function<bool()> isBestScore;
    static inline std::function<int()> currentScore;
    static inline std::function<void()> resetCurrentScore;
    static inline std::function<void(int)> prepareLevel;
    static inline std::function<std::optional<BallState>()> playerState;
    static inline std::function<std::optional<glm::vec2>()> birdOnScreen;
    static inline std::function<std::optional<glm::vec2>()> chestOnScreen;

    // Every replacement unset.
    static void Reset();
};

}  // namespace peckish
