#pragma once
// The widgets of the fail screen ("FailUI"), bound by child path below the view, and its canvas (the
// bottom one). What a path does not find stays null and is logged.

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIButton.h"

namespace peckish {

class FailUIBase : public UIBase {
public:
    EUICanvas GetUICanvas() override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform* uiRoot) override;

protected:
    engine::Ref<UIButton> Button_Restart;        // "Restart"
    engine::Ref<UIButton> Button_Continue;       // "Continue"
    engine::Ref<engine::UIImage> ContinueImage;  // "Continue", a filled ring: the countdown
    engine::Ref<engine::Text> ScoreText;         // "Score", the run's score
    engine::Ref<engine::Text> BestText;          // "Best", the best score
    // Declared with the screen, never bound.
    engine::Ref<engine::GameObject> Gobj_Home;
    engine::Ref<engine::UIImage> Img_Gallery;
    engine::Ref<engine::GameObject> GalleryItemGO;
    engine::Ref<engine::Transform> ItemGroup;
};

}  // namespace peckish
