#pragma once
// The screen of the screen demo scene ("Scenes/ScreenDemo"): a title and a hint localised from the
// text tables, a row of five pages in a snapping page view with a dot per page, a button that moves
// to the next page, over a gradient. It lives in the bottom canvas like the game's screens. A show
// may pass the page to start on (an int); OnChangeLanguage shows every localised text of the view
// in the given language.

#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/UIImage.h"
#include "game/ui/PageView_Horizontal.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIButton.h"

namespace peckish {

class ScreenDemoUI : public UIBase {
public:
    static constexpr const char* NAME = "ScreenDemoUI";

    EUICanvas GetUICanvas() override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform* uiRoot) override;
    void BindingBtnEvent() override;
    void OnShow(const UIArgs& paras) override;
    void OnChangeLanguage(EAppLanguage language) override;

    PageView_Horizontal* pageView() const { return m_pageView.get(); }

private:
    void ShowPage(int page);
    void OnBtnNext();

    engine::Ref<engine::Transform> m_root;
    engine::Ref<PageView_Horizontal> m_pageView;
    engine::Ref<UIButton> m_next;
    std::vector<engine::Ref<engine::UIImage>> m_dots;
};

}  // namespace peckish
