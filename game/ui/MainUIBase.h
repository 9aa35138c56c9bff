#pragma once
// The widgets of the HUD ("MainUI"), bound by child path below the view, and its canvas (the bottom
// one). What a path does not find stays null and is logged; the HUD skips what it lacks.

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIButton.h"

namespace peckish {

class MainUIBase : public UIBase {
public:
    EUICanvas GetUICanvas() override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform* uiRoot) override;

protected:
    engine::Ref<UIButton> Button_Store;                // "StoreButton"
    engine::Ref<UIButton> Button_Setting;              // "SettingButton"
    engine::Ref<engine::Text> currentLevelText;        // "Progress/left/Text"
    engine::Ref<engine::Text> nextLevelText;           // "Progress/right/Text"
    engine::Ref<engine::UIImage> levelProgress;        // "Progress/bg/progress", a filled image
    engine::Ref<engine::GameObject> BestScoreGO;       // "BestScore"
    engine::Ref<engine::Text> bestScoreText;           // "BestScore"
    engine::Ref<engine::Text> currentScoreText;        // "CurrentScore"
    engine::Ref<engine::Text> GradeText;               // "Grade/Text", the combo line
    engine::Ref<engine::Shadow> GradeBGShadow;         // "Grade", coloured by the grade
    engine::Ref<engine::Text> GradeLevelText;          // "Grade", the grade word
    engine::Ref<engine::Animator> GradeTextAnim;       // "Grade"
    engine::Ref<engine::Text> GetScoreText;            // "GetScore"
    engine::Ref<engine::Animator> GetScoreAnim;        // "GetScore"
    engine::Ref<engine::Text> Txt_Coin;                // "Gold/Text"
    engine::Ref<engine::UIImage> nextLevelImage;       // "Progress/right"
    engine::Ref<engine::InputField> LevelId;           // "Debug/levelid"
    engine::Ref<engine::InputField> BGID;              // "Debug/bgid"
    engine::Ref<UIButton> Btn_SwitchLevel;             // "Debug/SwitchLevel"
    engine::Ref<UIButton> Btn_SwitchBG;                // "Debug/SwitchBG"
    engine::Ref<engine::GameObject> DebugPanel;        // "Debug"
    engine::Ref<engine::Text> NoticeText;              // "Notice"
    engine::Ref<engine::Animator> NoticeTextAnimator;  // "Notice"
    engine::Ref<engine::UIImage> helpImg;              // "help"
    engine::Ref<engine::Text> helptxt;                 // "helptxt"
    engine::Ref<engine::UIImage> finger;               // "finger"
    engine::Ref<engine::Text> peckHint;                // "PeckHint", above the bird in flight
    engine::Ref<engine::Text> openHint;                // "OpenHint", over the waiting chest
    engine::Ref<engine::Text> payoutText;              // "Payout", the chest's "+N" beside the purse
    // Declared with the screen, never bound.
    engine::Ref<engine::GameObject> Gobj_Home;
    engine::Ref<engine::UIImage> Img_Gallery;
};

}  // namespace peckish
