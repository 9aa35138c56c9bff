#pragma once
// The entry of the game: a component of the main scene that brings every service up in a fixed order,
// creates the player from the worn skin's template and prepares the saved level; each frame it ticks
// the scheduler, handles the back key, counts idle time for the idle interstitial and reports
// touches. It also owns the rules for a passed or failed level, the coin-pickup streak, the
// once-per-level new-record notice and the rewarded-video rewards, and hosts resumable routines for
// objects that are not behaviours.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/MonoSingleton.h"

namespace engine {
class Template;
}

namespace peckish {

class PlayerControll;

class MyGameManager : public MonoSingleton<MyGameManager> {
public:
    static constexpr const char* CollectSoundPathPre = "CollectItem";
    static constexpr const char* SkinPrefabFolderPath = "balls/";

    // The default skin, worn when the worn skin has no player template.
    static constexpr int DefaultSkinID = 1001;

    ~MyGameManager() override;

    // --- Engine hooks ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    // --- Player and background ---
    // Creates the player object of the worn skin under "balls/" and calls its InitPlayer. The
    // position is not used: the object is placed where its template places it.
    void CreatePlayerGO(const glm::vec3& position = glm::vec3(0.0f));
    // Replaces the player after a skin change; the run's score carries over to the new player.
    void ReloadGameSkin();
    void SwitchBG(int bgID);
    // The device class: 1 (low), 2 (middle) or 3 (high).
    int CheckAndroidDeviceLevel() const;

    // --- Level outcome, coins and score ---
    void OnLevelPassed();
    void OnLevelFailed();
    void GameADManager_eventAwardVideoCallBack(const std::string& awardType);
    bool CanGetFreeCoin() const { return true; }
    int GetBonusFreeNum() const { return 100; }
    int GetContinousCollectNum() const { return continousCollectNum; }
    void OnGetCoinInGame();
    void OnBestScore();
    void ResetBestScore() { isBestScore = false; }
    bool IsBestScore() const { return isBestScore; }

    engine::GameObject* CurrentSkinGo() const { return currentSkinGo.get(); }
    int CurrentBGID() const { return currentBGID; }
    // Set when start-up stopped on an error (a config table that did not load): the text shown in
    // the window; empty while the game runs normally.
    const std::string& StartUpError() const { return m_startUpError; }

    template <class V>
    void Fields(V&) {}

private:
    // The player controller of the current player object, or null.
    PlayerControll* CurrentPlayer() const;
    // The template of a skin under "balls/", or null (with the reason in `error`).
    std::shared_ptr<engine::Template> LoadSkinTemplate(int skinID, std::string* path,
                                                       std::string* error) const;
    // The worn skin's template, else the default skin's (logged); null, logged, when neither loads.
    std::shared_ptr<engine::Template> ResolveSkinTemplate(int* skin, std::string* path) const;
    // Copies the template into the scene as the current player and initialises it.
    bool SpawnPlayer(const engine::Template& source, int skin, const std::string& path);
    void StopStartUp(const std::string& message);
    void ReportTouches();

    int continousCollectNum = 0;
    float lastCollectTime = 0;
    bool isBestScore = false;
    engine::Ref<engine::GameObject> currentSkinGo;
    int passLevelCount = 0;
    int failLevelCount = 0;
    int currentBGID = 0;
    float lastActionTime = 0;
    int m_skinID = 0;                  // the skin the current player object was made from
    std::string m_skinTemplate;        // ... and its template ("balls/BirdSparrow")
    int m_awardVideoSubscription = 0;  // id on GameADManager::eventAwardVideoCallBack; 0 when none
    std::string m_startUpError;
};

}  // namespace peckish
