#include "game/level/LevelHooks.h"

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"

namespace peckish {

void LevelHooks::SetPlayer(engine::Behaviour* player) {
    if (player && !dynamic_cast<LevelPlayer*>(player)) {
        engine::Log::Error("LevelHooks.SetPlayer: " + player->gameObject()->name() +
                           " is not a level player");
        return;
    }
    s_player = player;
}

LevelPlayer* LevelHooks::Player() {
    return dynamic_cast<LevelPlayer*>(s_player.get());
}

void LevelHooks::Reset() {
    s_player = nullptr;
    OnGetCoinInGame = nullptr;
}

}  // namespace peckish
