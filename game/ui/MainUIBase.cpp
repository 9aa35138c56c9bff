/*
 * Fills the HUD's widget handles in one pass, looking each one up by its path below the view's
 * root. Several fields may name the same path and receive different components of it.
 */
#include "game/ui/MainUIBase.h"

namespace peckish {

void MainUIBase::OnInitialize(engine::Transform* uiRoot) {
    // T is deduced from the field, so the field's declared type chooses the component to look for:
    // "Grade" yields a Shadow, a Text and an Animator for its three fields.
    auto bind = [uiRoot]<class T>(engine::Ref<T>& field, std::string_view path) {
        field = engine::Ref<T>(FindWidget<T>(uiRoot, path));
    };
    bind(Button_Store, "StoreButton");
    bind(Button_Setting, "SettingButton");
    bind(currentLevelText, "Progress/left/Text");
    bind(nextLevelText, "Progress/right/Text");
    bind(levelProgress, "Progress/bg/progress");
    bind(BestScoreGO, "BestScore");
    bind(bestScoreText, "BestScore");
    bind(currentScoreText, "CurrentScore");
    bind(GradeText, "Grade/Text");
    bind(GradeBGShadow, "Grade");
    bind(GradeLevelText, "Grade");
    bind(GradeTextAnim, "Grade");
    bind(GetScoreText, "GetScore");
    bind(GetScoreAnim, "GetScore");
    bind(Txt_Coin, "Gold/Text");
    bind(nextLevelImage, "Progress/right");
    bind(LevelId, "Debug/levelid");
    bind(BGID, "Debug/bgid");
    bind(Btn_SwitchLevel, "Debug/SwitchLevel");
    bind(Btn_SwitchBG, "Debug/SwitchBG");
    bind(DebugPanel, "Debug");
    bind(NoticeText, "Notice");
    bind(NoticeTextAnimator, "Notice");
    bind(helpImg, "help");
    bind(helptxt, "helptxt");
    bind(finger, "finger");
    bind(peckHint, "PeckHint");
    bind(openHint, "OpenHint");
    bind(payoutText, "Payout");
}

}  // namespace peckish
