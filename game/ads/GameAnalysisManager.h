#pragma once
// Turns gameplay, screen and ad moments into analytics events: each operation formats its event name
// from a fixed pattern ("{0}" and "{1}" replaced by its arguments, integers in decimal) and sends the
// bare name to the analytics service. A component on "Main".

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"

namespace peckish {

class GameAnalysisManager : public engine::Behaviour {
public:
    // The registered instance; when there is none, a new one attached to "Main"; without "Main", null.
    static GameAnalysisManager* instance();
    // Registers this one when none is registered yet.
    void Awake() override;

    std::string strEnterHome = "OpenHome";
    std::string strEnterGame = "Entergame0_{0}";
    std::string strFinishGame = "Finishgame0_{0}";
    std::string strFailGame = "Failgame_{0}";
    std::string strClickSetting = "Setting_Click";
    std::string strClickBtn = "Setting_Click_{0}_{1}";
    std::string strReward = "Rewarded_{0}_{1}";
    std::string strInterstitial = "Interstitial_{0}";
    std::string strBanner = "Banner_request";
    std::string strFirstOpen = "First_Open";  // also the preference key that marks the first launch
    std::string strExit = "Setting_exit";
    std::string strClickStore = "Shop_Click_Open";
    std::string strClickRandomSkin = "Click_Random_button";
    std::string strClickStoreBack = "Shop_Click_Back";
    std::string strSkinUnlock = "Ball_{0}_unlock";
    std::string strSkinUse = "Ball_{0}_use";

    void Initialize() {}
    void EnterHome();
    void EnterGame(int level);
    void FinishGame(int level);
    void FailGame(int level);
    void ClickSetting();
    // A settings switch: btnName "Sound" or "Viberation", state "True" or "False" as the settings
    // screen reports it (sound: "True" when switched off; vibration: "True" when switched on).
    void ClickBtn(const std::string& btnName, const std::string& state);
    // rewardtype "freecoin" or "levelreplay"; eventtype "get", "view" or "click".
    void RewardVideo(const std::string& rewardtype, const std::string& eventtype);
    void InterstitialAll(const std::string& eventtype);
    void Banner();
    void FistOpen();
    void Exit();
    void EnterStore();
    void ExitStore();
    void ClickRandomSkin();
    void UnlockSkin(int skinID);
    void UseSkin(int skinID);

    // The pattern with "{0}", "{1}", ... replaced by the arguments in order.
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

private:
    static void Send(const std::string& name);

    static inline engine::Ref<GameAnalysisManager> s_instance;
};

}  // namespace peckish
