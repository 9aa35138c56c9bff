/*
 * Binds the store's widgets to its view; a panel that isn't found still takes its slot in Skins,
 * so later indices don't shift.
 */
#include "game/ui/StoreUIBase.h"

#include <string>

namespace peckish {

void StoreUIBase::OnInitialize(engine::Transform* uiRoot) {
    Button_Back = FindWidget<UIButton>(uiRoot, "Back");
    Button_Buy = FindWidget<UIButton>(uiRoot, "Buy");
    Skins.clear();
    for (int i = 0; i < SkinsCount; ++i)
        Skins.emplace_back(FindWidget<engine::GameObject>(uiRoot, "Panel/" + std::to_string(i + 1)));
    BorderGO = FindWidget<engine::GameObject>(uiRoot, "Border");
}

}  // namespace peckish
