/*
 * Looks up the fail screen's widgets once by child path, so the screen's other code can use typed
 * references.
 */
#include "game/ui/FailUIBase.h"

namespace peckish {

void FailUIBase::OnInitialize(engine::Transform* uiRoot) {
    Button_Restart = engine::Ref<UIButton>(FindWidget<UIButton>(uiRoot, "Restart"));
    Button_Continue = engine::Ref<UIButton>(FindWidget<UIButton>(uiRoot, "Continue"));
    // Same child as the button above, fetched again as its image.
    ContinueImage = engine::Ref<engine::UIImage>(FindWidget<engine::UIImage>(uiRoot, "Continue"));
    ScoreText = engine::Ref<engine::Text>(FindWidget<engine::Text>(uiRoot, "Score"));
    BestText = engine::Ref<engine::Text>(FindWidget<engine::Text>(uiRoot, "Best"));
}

}  // namespace peckish
