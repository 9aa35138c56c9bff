#include "game/ui/ScreenHooks.h"

#include "game/core/MyGameManager.h"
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

void ScreenHooks::Reset() {
    isBestScore = nullptr;
    resetCurrentScore = nullptr;
    prepareLevel = nullptr;
}

}  // namespace peckish
