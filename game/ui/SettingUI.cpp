/*
 * Lets the player switch sound and vibration and shows the state of both. A tap changes the state
 * in its owner, reports it and then redraws by reading the state back, through the same methods
 * that OnShow uses. The screen keeps no copy of its own that could drift from the real setting.
 */
#include "game/ui/SettingUI.h"

#include "game/ads/GameAnalysisManager.h"
#include "game/core/VibrateState.h"
#include "game/progress/PlayerData.h"
#include "game/services/ResourceManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace peckish {

PECKISH_UI_CLASS(SettingUI);

namespace {

void ShowSprite(engine::UIImage* image, const char* name, bool nativeSize) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!image || !resources) return;
    auto sprite = resources->LoadSprite(name);
    // A sprite that fails to load leaves the previous picture in place.
    if (!sprite) return;
    image->SetSprite(std::move(sprite));
    // Has to follow SetSprite, since the native size comes from the sprite now set.
    if (nativeSize) image->SetNativeSize();
}

void Report(const char* button, bool state) {
    if (GameAnalysisManager* analytics = GameAnalysisManager::instance())
        analytics->ClickBtn(button, state ? "True" : "False");
}

}  // namespace

void SettingUI::BindingBtnEvent() {
    if (UIButton* b = Button_Back.get()) b->onClick.AddListener([this] { OnBtnBack(); });
    if (UIButton* b = Btn_Sound.get()) b->onClick.AddListener([this] { OnSoundButtonClicked(); });
    if (UIButton* b = Btn_Vibrate.get()) b->onClick.AddListener([this] { OnVibrateButtonClicked(); });
}

void SettingUI::OnShow(const UIArgs& /*paras*/) {
    UpdateSoundShow();
    UpateVibrateShow();
}

void SettingUI::DrawSwitch(bool on, engine::UIImage* base, engine::UIImage* left, engine::UIImage* right) {
    // The base keeps its laid-out size, while the two caps take the size of whichever sprite they
    // receive.
    ShowSprite(base, on ? EnableColorPath : DisableColorPath, false);
    ShowSprite(left, on ? RightPath : CirclePath, true);
    ShowSprite(right, on ? CirclePath : WrongPath, true);
}

void SettingUI::UpdateSoundShow() {
    SoundManager* sound = SoundManager::Instance();
    // Without a sound manager the switch is drawn as off.
    const bool on = sound && !sound->IsMute();
    DrawSwitch(on, Img_SoundBase.get(), Img_SoundL.get(), Img_SoundR.get());
}

void SettingUI::UpateVibrateShow() {
    PlayerData* data = PlayerData::Instance();
    const bool on = data && data->vibrate != static_cast<int>(VibrateState::VibrateOff);
    DrawSwitch(on, ImgVibrateBase.get(), ImgVibrateL.get(), ImgVibrateR.get());
}

void SettingUI::OnSoundButtonClicked() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    // Read once, so that sound and music get the same value; asking again between the two setters
    // could see the state already changed.
    const bool mute = !sound->IsMute();
    sound->SetSoundMute(mute);
    sound->SetMusicMute(mute);
    Report("Sound", mute);
    UpdateSoundShow();
}

void SettingUI::OnVibrateButtonClicked() {
    PlayerData* data = PlayerData::Instance();
    if (!data) return;
    // Only the exact "off" value switches on. Any other stored value counts as on, matching how
    // the switch is drawn, so a tap turns it off.
    const bool switchOn = data->vibrate == static_cast<int>(VibrateState::VibrateOff);
    data->vibrate = static_cast<int>(switchOn ? VibrateState::VibrateOn : VibrateState::VibrateOff);
    data->SaveVibrate();
    Report("Viberation", switchOn);
    UpateVibrateShow();
}

// Nothing is applied on leaving, because each tap has already passed its change to the sound
// manager or the player data.
void SettingUI::OnBtnBack() {
    UIManager::Instance().CloseGameUI(NAME);
    UIManager::Instance().ShowGameUI("MainUI");
}

}  // namespace peckish
