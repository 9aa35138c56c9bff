#include "engine/ui/Button.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(Button);

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    if (!IsInteractable()) return;
    Press();
    // A short pressed look, as a tap shows.
    DoStateTransition(SelectionState::Pressed, true);
    EvaluateAndTransition();
}

}  // namespace engine
