#pragma once
// Drives the player demo scene (Scenes/PlayerDemo) the way the game controller drives the game: it
// creates the bird from its template, calls InitPlayer and prepares the demo's own level, a short
// record of wood, stone, a crate, a dead zone, a target, glass, coins and a ring. A death or a
// finished payout prepares the level again. It ticks the scheduler, as the game controller does.
//
// The bird comes from `playerPrefab` (a skin under "balls/"); when that template is not there, from
// the mechanical base `fallbackPrefab`, dressed with a plain round bird so that it can be seen.

#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/level/LevelConfig.h"

namespace engine {
class GameObject;
}

namespace peckish {

class PlayerControll;

class PlayerDemo : public engine::Behaviour {
public:
    std::string playerPrefab = "balls/BirdSparrow";
    std::string fallbackPrefab = "Prefabs/Player/PlayerBase";
    std::string levelRecord = "Prefabs/Player/PlayerDemoLevel";
    int bonusCoins = 5;       // what the chest pays at the end of the demo level
    float retryDelay = 1.5f;  // seconds after a death before the level is prepared again

    template <class V>
    void Fields(V& v) {
        v("playerPrefab", playerPrefab);
        v("fallbackPrefab", fallbackPrefab);
        v("levelRecord", levelRecord);
        v("bonusCoins", bonusCoins);
        v("retryDelay", retryDelay);
    }

    void Start() override;
    void Update() override;

    PlayerControll* player() const { return m_player.get(); }

    // Gives a bird without a look (an empty "Model" and "BeakModel") a plain round one.
    static void DressPlainBird(engine::GameObject& bird);

private:
    void Prepare();

    engine::Ref<PlayerControll> m_player;
    LevelConfig m_level;
    bool m_haveLevel = false;
    float m_waited = 0;  // seconds in the state that ends with a new preparation
};

}  // namespace peckish
