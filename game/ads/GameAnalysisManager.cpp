/*
 * Reports game moments to analytics by name alone. The reporting methods pick a pattern string
 * from the component, fill it through Format where they take arguments, and pass the result to
 * Send, the one place here that calls the service. Values travel inside the name: entering level
 * 12 sends "Entergame0_12" with the default pattern.
 */
#include "game/ads/GameAnalysisManager.h"

#include "engine/platform/AnalyticsService.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace peckish {

ENGINE_COMPONENT(GameAnalysisManager);

GameAnalysisManager* GameAnalysisManager::instance() {
    if (GameAnalysisManager* registered = s_instance.get()) return registered;
    engine::World* world = engine::World::Current();
    engine::GameObject* main = world ? world->Find("Main") : nullptr;
    if (!main) return nullptr;
    GameAnalysisManager* added = main->AddComponent<GameAnalysisManager>();
    // Has no effect when Awake has already registered the new component.
    if (!s_instance) s_instance = added;
    return s_instance.get();
}

void GameAnalysisManager::Awake() {
    if (!s_instance) s_instance = this;
}

// Copies the pattern from left to right, swapping each valid placeholder for its argument.
// "Setting_Click_{0}_{1}" with "Sound" and "True" gives "Setting_Click_Sound_True".
std::string GameAnalysisManager::Format(std::string_view pattern,
                                        std::initializer_list<std::string_view> args) {
    // One pass over the pattern, so an argument's own text is never read as a placeholder.
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        size_t close = pattern[i] == '{' ? pattern.find('}', i + 1) : std::string_view::npos;
        std::string_view digits = close == std::string_view::npos ? "" : pattern.substr(i + 1, close - i - 1);
        // At most three digits count as an index, which keeps stoul from overflowing; "{}", "{a}"
        // and "{1234}" stay as text.
        bool isIndex = !digits.empty() && digits.size() < 4 &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos;
        // args.size() stands for "no placeholder", so malformed text and an index past the last
        // argument both take the literal branch below.
        size_t index = isIndex ? std::stoul(std::string(digits)) : args.size();
        if (index < args.size()) {
            out += *(args.begin() + index);
            i = close + 1;
        } else {
            // Only one character is copied, so a placeholder right behind a stray brace is still
            // found: "{{0}" with the argument "7" gives "{7".
            out += pattern[i++];
        }
    }
    return out;
}

void GameAnalysisManager::Send(const std::string& name) {
    engine::platform::AnalyticsService::Send(name);
}

void GameAnalysisManager::EnterHome() {
    Send(strEnterHome);
}
void GameAnalysisManager::EnterGame(int level) {
    // The view points into a temporary string that lives until the end of this statement, so it is
    // valid throughout Format.
    Send(Format(strEnterGame, {std::to_string(level)}));
}
void GameAnalysisManager::FinishGame(int level) {
    Send(Format(strFinishGame, {std::to_string(level)}));
}
void GameAnalysisManager::FailGame(int level) {
    Send(Format(strFailGame, {std::to_string(level)}));
}
void GameAnalysisManager::ClickSetting() {
    Send(strClickSetting);
}
void GameAnalysisManager::ClickBtn(const std::string& btnName, const std::string& state) {
    Send(Format(strClickBtn, {btnName, state}));
}
void GameAnalysisManager::RewardVideo(const std::string& rewardtype, const std::string& eventtype) {
    Send(Format(strReward, {rewardtype, eventtype}));
}
void GameAnalysisManager::InterstitialAll(const std::string& eventtype) {
    Send(Format(strInterstitial, {eventtype}));
}
void GameAnalysisManager::Banner() {
    Send(strBanner);
}
void GameAnalysisManager::FistOpen() {
    Send(strFirstOpen);
}
void GameAnalysisManager::Exit() {
    Send(strExit);
}
void GameAnalysisManager::EnterStore() {
    Send(strClickStore);
}
void GameAnalysisManager::ExitStore() {
    Send(strClickStoreBack);
}
void GameAnalysisManager::ClickRandomSkin() {
    Send(strClickRandomSkin);
}
void GameAnalysisManager::UnlockSkin(int skinID) {
    Send(Format(strSkinUnlock, {std::to_string(skinID)}));
}
void GameAnalysisManager::UseSkin(int skinID) {
    Send(Format(strSkinUse, {std::to_string(skinID)}));
}

}  // namespace peckish
