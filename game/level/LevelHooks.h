#pragma once
// Where the level meets the parts of the game that are built on top of it: the player controller,
// the game controller, the player data store and the config registry. Each hook is set once at
// start-up by the part that provides it; an unset hook leaves the level working without it (a coin
// still vanishes, it just pays nobody).
//
//   SetPlayer(controller)   PlayerControll, in its creation hook (see LevelPlayer.h)
//   OnGetCoinInGame         MyGameManager: [] { MyGameManager::Instance()->OnGetCoinInGame(); }
//   AddCoin                 PlayerData:    [](int n) { PlayerData::Instance()->AddCoin(n); }
//   LevelIndex              the config registry's level index:
//                           [] { return ConfigManager::Instance().LevelIndexData.get(); }

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/level/LevelPlayer.h"

namespace peckish {

class LevelHooks {
public:
    // `player` must implement LevelPlayer (anything else is logged and not kept); null unregisters.
    // The registration ends by itself when the player's object is destroyed.
    static void SetPlayer(engine::Behaviour* player);
    // The registered player, or null.
    static LevelPlayer* Player();

    // A coin was picked up in the level (the pickup streak and its sound).
    static inline std::function<void()> OnGetCoinInGame;
    // Coins into the player's purse, saved at once.
    static inline std::function<void(int)> AddCoin;
    // The level index table; null (or unset) while it is not loaded.
    static inline std::function<const Assets::Config::LevelIndexDataConfig*()> LevelIndex;

    // Every hook unset (tests).
    static void Reset();

private:
    static inline engine::Ref<engine::Behaviour> s_player;
};

}  // namespace peckish
