/*
 * Runs a screen's virtual hooks in a fixed order, so that a subclass changes the hooks and not
 * their sequence.
 */
#include "game/ui/UIBase.h"

namespace peckish {

void UIBase::InitializeUI(engine::Transform* uiRoot) {
    OnInitialize(uiRoot);
    BindingBtnEvent();
}

void UIBase::ShowUI(const UIArgs& paras) {
    DoShowAnimation();
    OnShow(paras);
}

void UIBase::CloseUI(UICallback callback) {
    OnClose();
    // An override of DoCloseAnimation has to run the callback itself, or the manager never hides
    // the view.
    DoCloseAnimation(std::move(callback));
}

void UIBase::DestoryUI() {
    OnDestory();
}

void UIBase::ChangeLanguage(EAppLanguage language) {
    OnChangeLanguage(language);
}

void UIBase::LogMissingWidget(engine::Transform* uiRoot, std::string_view path) {
    const std::string view = uiRoot ? uiRoot->gameObject()->name() : std::string("(no view)");
    engine::Log::Error("the view " + view + " has no widget of the expected kind at \"" + std::string(path) +
                       "\"");
}

}  // namespace peckish
