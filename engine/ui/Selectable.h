#pragma once
// Base of the widgets a finger works (buttons, toggles, sliders, input fields). It follows the
// pointer (over it, pressed on it) and its selection, and shows the resulting state on its target
// graphic: by a colour tint or by swapping sprites (a pressed look), over `colors.fadeDuration`
// seconds of real time. A widget that is not interactable shows the disabled look and does not act
// on taps. The pointer and selection handlers are virtual so that a game's own widgets can add to
// them (calling these first).
//
// Transition numbers stored: 0 none, 1 colour tint, 2 sprite swap. The target graphic defaults to the
// first graphic on the widget's object.

#include "engine/render/Sprite.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIImage;

enum class SelectableTransition { None = 0, ColorTint = 1, SpriteSwap = 2 };

// The tint of each state, times `colorMultiplier`.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor = Color::White();  // a touch screen keeps a tapped widget selected: no look
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    template <class V>
    void Fields(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("selectedColor", selectedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

// The sprites a sprite-swap widget's image shows in each state (none: its own sprite).
struct SpriteState {
    AssetRef<Sprite> highlightedSprite;
    AssetRef<Sprite> pressedSprite;
    AssetRef<Sprite> selectedSprite;
    AssetRef<Sprite> disabledSprite;

    template <class V>
    void Fields(V& v) {
        v("highlightedSprite", highlightedSprite);
        v("pressedSprite", pressedSprite);
        v("selectedSprite", selectedSprite);
        v("disabledSprite", disabledSprite);
    }
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;

    template <class V>
    void Fields(V& v) {
        v("interactable", m_interactable);
        v("transition", transition);
        v("colors", colors);
        v("spriteState", spriteState);
        v("targetGraphic", targetGraphic);
    }

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    // Interactable, and enabled on an active object.
    bool IsInteractable() const { return m_interactable && isActiveAndEnabled(); }
    // The target graphic when it is an image.
    UIImage* image() const;

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }
    bool hasSelection() const { return m_hasSelection; }
    // Makes this the event system's selected widget.
    void Select();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shows a state on the target graphic (at once, or fading).
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);

private:
    bool m_interactable = true;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
};

}  // namespace engine
