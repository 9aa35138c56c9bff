/*
 * Reduces four flags (interactable, pointer inside, pointer down, selected) to one state and shows
 * it on the target graphic. The event handlers each change a flag and call EvaluateAndTransition,
 * which derives the state afresh and hands it to the virtual DoStateTransition. Select only asks
 * the event system; the selection flag itself is set in OnSelect and cleared in OnDeselect or
 * OnDisable.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Selectable::Awake() {
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    // Instant, so a widget that appears does not fade in from an earlier look.
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // With these cleared, the next OnEnable can only arrive at Normal or Disabled.
    m_pointerInside = m_pointerDown = m_hasSelection = false;
    // Back to the plain look, so that a widget shown again does not come back pressed.
    if (Graphic* g = targetGraphic.get()) {
        if (transition == SelectableTransition::ColorTint) g->SetTint(Color::White());
    }
    if (UIImage* img = image(); img && transition == SelectableTransition::SpriteSwap)
        img->overrideSprite = nullptr;
}

UIImage* Selectable::image() const {
    // Null both when there is no target and when the target is another kind of graphic.
    return dynamic_cast<UIImage*>(targetGraphic.get());
}

void Selectable::SetInteractable(bool interactable) {
    if (m_interactable == interactable) return;
    m_interactable = interactable;
    if (!interactable) {
        // A widget turned off under the finger lets go of it.
        m_pointerDown = false;
        // The event system is asked to clear its selection only if it still points at this object,
        // so another widget's selection is not disturbed.
        if (m_hasSelection && world()) {
            if (UISystem* ui = world()->FindSystem<UISystem>();
                ui && ui->eventSystem().currentSelectedGameObject() == gameObject())
                ui->eventSystem().SetSelectedGameObject(nullptr);
        }
    }
    // The pointer-inside flag was kept, so a widget made interactable again under the pointer
    // comes back highlighted.
    EvaluateAndTransition();
}

SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority. A selected widget being pressed shows Pressed; if
    // the pointer slides off while still down, it falls back to Selected.
    if (!m_interactable) return SelectionState::Disabled;
    if (m_pointerDown && m_pointerInside) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (!world()) return;
    world()->GetSystem<UISystem>().eventSystem().SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) Select();
    // Recorded even when not interactable; currentSelectionState tests that first, so the look
    // stays Disabled.
    m_pointerDown = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    m_pointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
    EvaluateAndTransition();
}

void Selectable::EvaluateAndTransition(bool instant) {
    // While inactive only the flags change; OnEnable brings the look up to date.
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition == SelectableTransition::ColorTint) {
        Graphic* g = targetGraphic.get();
        if (!g) return;
        Color c = colors.normalColor;
        switch (state) {
            case SelectionState::Highlighted:
                c = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors.pressedColor;
                break;
            case SelectionState::Selected:
                c = colors.selectedColor;
                break;
            case SelectionState::Disabled:
                c = colors.disabledColor;
                break;
            default:
                break;
        }
        const float m = colors.colorMultiplier;
        // The multiplier scales alpha as well: with 2, a disabled alpha of 0.5 becomes 1.
        g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : colors.fadeDuration, true,
                          true);
    } else if (transition == SelectableTransition::SpriteSwap) {
        UIImage* img = image();
        if (!img) return;
        const AssetRef<Sprite>* s = nullptr;
        switch (state) {
            case SelectionState::Highlighted:
                s = &spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                s = &spriteState.pressedSprite;
                break;
            case SelectionState::Selected:
                s = &spriteState.selectedSprite;
                break;
            case SelectionState::Disabled:
                s = &spriteState.disabledSprite;
                break;
            default:
                break;
        }
        // Normal leaves s null, which removes the override and lets the image's own sprite show.
        img->overrideSprite = s ? s->shared() : nullptr;
    }
}

}  // namespace engine
