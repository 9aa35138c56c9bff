/*
 * Resolves the settings screen's widgets by child path; "Sound/Button" and "Vibrate/Button" are
 * each looked up twice, as a button and as its base image, so both kinds must be found at that
 * path.
 */
#include "game/ui/SettingUIBase.h"

namespace peckish {

void SettingUIBase::OnInitialize(engine::Transform* uiRoot) {
    auto bind = [uiRoot]<class T>(engine::Ref<T>& field, std::string_view path) {
        field = engine::Ref<T>(FindWidget<T>(uiRoot, path));
    };
    bind(Button_Back, "Back");
    bind(Btn_Sound, "Sound/Button");
    bind(Btn_Vibrate, "Vibrate/Button");
    bind(Img_SoundBase, "Sound/Button");
    bind(Img_SoundL, "Sound/Button/left");
    bind(Img_SoundR, "Sound/Button/right");
    bind(ImgVibrateBase, "Vibrate/Button");
    bind(ImgVibrateL, "Vibrate/Button/left");
    bind(ImgVibrateR, "Vibrate/Button/right");
}

}  // namespace peckish
