#pragma once
// The UI's pointer and keyboard events, processed once a frame by the UI system (after the input,
// before the per-frame updates, so a tap's handlers run before the updates of the same frame).
//
// The pointer is one finger (the mouse stands in for it): a ray cast at its position lists the
// graphics under it, top first.
// - Press: the pointer enters the objects from the top hit up; the nearest pointer-down handler at or
//   above the top hit gets the press. The nearest tap handler and drag handler are noted.
// - While held: enter and exit follow the pointer. Once it has moved `pixelDragThreshold` pixels from
//   where it went down, the press is a drag: the pressed handler gets its pointer-up at once (unless it
//   is the drag handler itself), the drag handler gets begin-drag and then drag whenever the pointer
//   moves, and the release taps nothing.
// - Release: pointer-up to the pressed handler; a tap to the tap handler noted at the press when the
//   release's top hit leads to the same one; end-drag to a drag handler that was dragging; then the
//   pointer exits everything.
// - Selection: a press deselects the selected widget unless it lands on it; widgets select themselves
//   when pressed (Selectable). The selected widget gets update-selected every frame (an input field
//   types there) and, unless that used the return key, submit on the return key.

#include "engine/scene/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class UISystem;
class GameObject;

class EventSystem {
public:
    explicit EventSystem(UISystem& ui) : m_ui(ui) {}

    float pixelDragThreshold = 10;  // pixels
    float multiTapTime = 0.3f;      // seconds of real time between taps that count as one more tap

    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    // Deselects the old widget and selects the new one (null: none).
    void SetSelectedGameObject(GameObject* go);

    const PointerEventData& pointer() const { return m_pointer; }
    // A press is going on (the pointer went down over the UI or elsewhere and is still down).
    bool pressActive() const { return m_pressActive; }

    // Once a frame.
    void Process();

private:
    void Refresh(glm::vec2 position);
    void Press();
    void Release();
    void Drag();
    void HoverTo(GameObject* target);
    void ProcessSelected();

    UISystem& m_ui;
    PointerEventData m_pointer;
    Ref<GameObject> m_selected;
    Ref<GameObject> m_lastClick;
    bool m_pressActive = false;
    bool m_selecting = false;
};

}  // namespace engine
