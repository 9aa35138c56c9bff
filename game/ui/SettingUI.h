#pragma once
// The settings screen, opened from the HUD: a sound switch (music and effects together, through the
// sound manager), a vibration switch (the player data store's "Vibrate") and a back button to the HUD.
// A switch is drawn from its state each time the screen shows and after each tap; the state itself
// lives in the sound manager and the store. Each tap is reported to analytics: "Sound" with "True"
// when it switches sound off, "Viberation" with "True" when it switches vibration on.

#include "game/ui/SettingUIBase.h"

namespace peckish {

class SettingUI : public SettingUIBase {
public:
    static constexpr const char* NAME = "SettingUI";
    // Sprites of the switches (under "Image/").
    static constexpr const char* EnableColorPath = "UI/08";   // base of a switch that is on
    static constexpr const char* DisableColorPath = "UI/07";  // base of a switch that is off
    static constexpr const char* RightPath = "UI/05";         // left cap when on: the tick
    static constexpr const char* WrongPath = "UI/06";         // right cap when off: the cross
    static constexpr const char* CirclePath = "UI/04";        // the knob: left cap off, right cap on

    void BindingBtnEvent() override;
    void OnShow(const UIArgs& paras) override;

    void UpdateSoundShow();
    void UpateVibrateShow();
    void OnSoundButtonClicked();
    void OnVibrateButtonClicked();
    void OnBtnBack();

private:
    void DrawSwitch(bool on, engine::UIImage* base, engine::UIImage* left, engine::UIImage* right);
};

}  // namespace peckish
