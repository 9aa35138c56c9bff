/*
 * Answers the screens' questions about the running game and passes on their requests. Each
 * operation first tries its replacement function and otherwise looks up the live object at the
 * time of the call, so no controller pointer is kept between calls. The replacements are static
 * and shared by every screen, and one stays in force until it is overwritten or Reset clears it.
 */
#include "game/ui/ScreenHooks.h"

#include "game/core/MyGameManager.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/player/CameraControll.h"
#include "game/player/PlayerControll.h"

namespace peckish {

namespace {

// The singleton when the scene has one; never a new controller made by the lookup (a controller
// without its scene set-up would start a game of its own).
template <class T>
T* Existing() {
    engine::World* world = engine::World::Current();
    return world && world->FindObjectOfType<T>(true) ? T::Instance() : nullptr;
}

}  // namespace

bool ScreenHooks::IsBestScore() {
    if (isBestScore) return isBestScore();
    MyGameManager* game = Existing<MyGameManager>();
    return game && game->IsBestScore();
}

int ScreenHooks::CurrentScore() {
    if (currentScore) return currentScore();
    const PlayerControll* player = Existing<PlayerControll>();
    return player ? player->GetCurrentScore() : 0;
}

void ScreenHooks::ResetCurrentScore() {
    if (resetCurrentScore) {
        resetCurrentScore();
    } else if (PlayerControll* player = Existing<PlayerControll>()) {
        player->ResetCurrentScore();
    }
}

void ScreenHooks::PrepareLevel(int level) {
    if (prepareLevel) {
        prepareLevel(level);
    } else if (PlayerControll* player = Existing<PlayerControll>()) {
        player->PrepareLevel(level);
    }
}

// Needs only the LevelPlayer interface, whereas the two screen-point queries need a PlayerControll
// for its camera. A player of another type therefore has a state here but no point on screen.
std::optional<BallState> ScreenHooks::PlayerState() {
    if (playerState) return playerState();
    const LevelPlayer* player = LevelHooks::Player();
    return player ? std::optional<BallState>(player->GetBallState()) : std::nullopt;
}

std::optional<glm::vec2> ScreenHooks::BirdOnScreen() {
    if (birdOnScreen) return birdOnScreen();
    // dynamic_cast passes a null player through as null, so a missing player and one of another
    // type both end in nullopt.
    auto* player = dynamic_cast<PlayerControll*>(LevelHooks::Player());
    const CameraControll* camera = player ? player->GameCameraControll() : nullptr;
    return camera ? camera->ScreenPoint(player->GetBallPosition()) : std::nullopt;
}

std::optional<glm::vec2> ScreenHooks::ChestOnScreen() {
    if (chestOnScreen) return chestOnScreen();
    auto* player = dynamic_cast<PlayerControll*>(LevelHooks::Player());
    const CameraControll* camera = player ? player->GameCameraControll() : nullptr;
    const LevelMaker* maker = LevelMaker::Registered();
    const std::optional<glm::vec3> chest = maker ? maker->ChestCentre() : std::nullopt;
    // `chest` is tested for holding a value, not for its coordinates, so a chest centred at (0, 0,
    // 0) still counts.
    return camera && chest ? camera->ScreenPoint(*chest) : std::nullopt;
}

// Assigning nullptr empties a std::function, which makes its test at the top of the operation
// false again.
void ScreenHooks::Reset() {
    isBestScore = nullptr;
    currentScore = nullptr;
    resetCurrentScore = nullptr;
    prepareLevel = nullptr;
    playerState = nullptr;
    birdOnScreen = nullptr;
    chestOnScreen = nullptr;
}

}  // namespace peckish
