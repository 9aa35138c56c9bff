#pragma once
// Where the level meets the parts of the game that are built on top of it: the player controller and
// the game controller. Each hook is set once at start-up by the part that provides it; an unset hook
// leaves the level working without it (a coin still pays and vanishes, it just starts no pickup
// streak).
//
//   SetPlayer(controller)   PlayerControll, in its creation hook (see LevelPlayer.h)
//   OnGetCoinInGame         MyGameManager: [] { MyGameManager::Instance()->OnGetCoinInGame(); }
//
// The player data store (PlayerData) and the config registry's level index (ConfigManager) are
// reached directly.

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/level/LevelPlayer.h"

namespace peckish {

class LevelHooks {
public:
    // `player` must implement LevelPlayer (anything else is logged and not kept); null unregisters.
    // The registration ends by itself when the player's object is destroyed.
    static void SetPlayer(engine::Behaviour* player);
    // The registered player, or null.
    static LevelPlayer* Player();
    // `doomed` is about to be destroyed: a player stuck in it (its object below `doomed`) lets go first.
    static void ReleasePlayerFrom(engine::GameObject* doomed);

    // A coin was picked up in the level (the pickup streak and its sound).
    static inline std::function<void()> OnGetCoinInGame;

    // Every hook unset (tests).
    static void Reset();

private:
    static inline engine::Ref<engine::Behaviour> s_player;
};

}  // namespace peckish
