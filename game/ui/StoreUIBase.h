#pragma once
// The store screen's widgets, bound by child path below the view: the back and buy buttons, the nine
// skin panels "Panel/1" to "Panel/9" (each a button and an image) and the worn-skin border; its canvas
// is the bottom one.

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIButton.h"

namespace peckish {

class StoreUIBase : public UIBase {
public:
    EUICanvas GetUICanvas() override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform* uiRoot) override;

protected:
    int SkinsCount = 9;  // panels
    engine::Ref<UIButton> Button_Back;
    engine::Ref<UIButton> Button_Buy;
    std::vector<engine::Ref<engine::GameObject>> Skins;  // panel i is "Panel/<i + 1>"
    engine::Ref<engine::GameObject> BorderGO;            // marks the worn skin's panel
};

}  // namespace peckish
