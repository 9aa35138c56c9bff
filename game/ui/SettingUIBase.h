#pragma once
// The widgets of the settings screen ("SettingUI"), bound by child path below the view, and its canvas
// (the bottom one). Each switch is a button whose image is the switch's base, with two end caps.

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIButton.h"

namespace peckish {

class SettingUIBase : public UIBase {
public:
    EUICanvas GetUICanvas() override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform* uiRoot) override;

protected:
    engine::Ref<UIButton> Button_Back;            // "Back"
    engine::Ref<UIButton> Btn_Sound;              // "Sound/Button"
    engine::Ref<UIButton> Btn_Vibrate;            // "Vibrate/Button"
    engine::Ref<engine::UIImage> Img_SoundBase;   // "Sound/Button"
    engine::Ref<engine::UIImage> Img_SoundL;      // "Sound/Button/left"
    engine::Ref<engine::UIImage> Img_SoundR;      // "Sound/Button/right"
    engine::Ref<engine::UIImage> ImgVibrateBase;  // "Vibrate/Button"
    engine::Ref<engine::UIImage> ImgVibrateL;     // "Vibrate/Button/left"
    engine::Ref<engine::UIImage> ImgVibrateR;     // "Vibrate/Button/right"
    // Declared with the screen, never bound.
    engine::Ref<engine::GameObject> Gobj_Home;
    engine::Ref<engine::UIImage> Img_Gallery;
    engine::Ref<engine::GameObject> GalleryItemGO;
    engine::Ref<engine::Transform> ItemGroup;
};

}  // namespace peckish
