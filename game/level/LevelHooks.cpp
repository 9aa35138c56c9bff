/*
 * Holds the registered player as a Behaviour reference and casts it to LevelPlayer on each
 * request, so level code needs only that interface.
 */
#include "game/level/LevelHooks.h"

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace peckish {

void LevelHooks::SetPlayer(engine::Behaviour* player) {
    // A rejected object leaves the earlier registration in place.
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

void LevelHooks::ReleasePlayerFrom(engine::GameObject* doomed) {
    engine::Behaviour* player = s_player.get();
    // The test walks the parent chain, so this has to run while the player still hangs below the
    // doomed object.
    if (!player || !doomed || !player->transform()->IsChildOf(doomed->transform())) return;
    if (LevelPlayer* level = Player()) level->OnHoldLost();
}

void LevelHooks::Reset() {
    s_player = nullptr;
    OnGetCoinInGame = nullptr;
}

}  // namespace peckish
