#pragma once
// The HUD, up while the game is played: the level numbers and the climb's progress, the current and
// best score, the grade flash ("Great", "Perfect" and the combo) and the points of each hit, the coin
// balance, the buttons to the skin shop and the settings (shown only until the climb begins), the
// notice of a crumbling level, the help hint, the finger indicator and a debug panel that jumps to a
// level or swaps the background. It follows the game through bus messages, and while it shows it
// steps the newcomer's hints (HudHints) every frame.

#include <cstdint>
#include <string>

#include "engine/scene/Color.h"
#include "game/ui/HudHints.h"
#include "game/ui/MainUIBase.h"

namespace peckish {

class MainUI : public MainUIBase {
public:
    static constexpr const char* NAME = "MainUI";

    // Colours of the grade word's shadow.
    engine::Color greatColor;
    engine::Color perfectColor;
    const std::string GoodImagePath = "UI/good";
    const std::string PerfectImagePath = "UI/perfect";

    void OnInitialize(engine::Transform* uiRoot) override;
    void BindingBtnEvent() override;
    // The coin balance, and the notice hidden.
    void OnShow(const UIArgs& paras) override;
    // The hints stop and hide.
    void OnClose() override;
    std::optional<std::vector<uint32_t>> NotificationRegister() override;
    // A payload shorter than its message needs is ignored.
    void NotificationHandle(uint32_t msgID, const Payload& content) override;

    // ---- What the messages show ----
    void ShowLevel(int currentLevel, int nextLevel);
    void ShowProgress(float progress);
    void ShowScore(int score);
    void ShowGetScore(int get);
    void ShowBestScore(int bestscore);
    void ShowGradeText(int grade, int combo);
    void OnBallGotEnd();
    void UpdateCoin(int getNum);
    void UpdateFinger(int isshow, float x, float y);

    // ---- Buttons ----
    void OnBtnStore();
    void OnBtnSetting();
    // Debug panel: jump to the level typed in "levelid" (the current level is built again either way).
    void OnSwitchLevel();
    // Debug panel: put background template "bgid" of the tuning record in place of the current one.
    void OnSwitchBG();

    // One frame of the hints (a scheduler updator while the HUD shows).
    void StepHints() { hints.Step(); }
    HudHints hints;

    // "{0:D2}": at least two digits, zero-padded (7 -> "07", -7 -> "-07", 123 -> "123").
    static std::string FormatD2(int value);
};

}  // namespace peckish
