/*
 * Turns mouse button 0 and the return key into UI events. Process raycasts at the pointer, runs a
 * release, a press or a drag step, and last serves the selected widget. What must outlive a frame
 * sits in m_pointer: Press records the objects that are pressed, clickable and draggable, Drag and
 * Release act on them, and Release clears them. Hovering is followed only while a press is active.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

GameObject* ParentOf(GameObject* go) {
    Transform* p = go ? go->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// The nearest object that is `a` or above it and also `b` or above it.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = ParentOf(x)) {
        for (GameObject* y = b; y; y = ParentOf(y)) {
            if (x == y) return x;
        }
    }
    // No shared ancestor, or one of the two is null.
    return nullptr;
}

}  // namespace

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // The flag is set while the handlers below run, so a selection made from inside OnSelect or
    // OnDeselect is dropped instead of nesting.
    if (m_selecting) {
        Log::Warning("A widget was selected while the selection was changing; ignored");
        return;
    }
    if (m_selected.get() == go) return;
    m_selecting = true;
    BaseEventData data;
    GameObject* old = m_selected.get();
    // Stored before the handlers run, so OnDeselect already finds the new selection in place.
    m_selected = Ref<GameObject>(go);
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    m_selecting = false;
}

void EventSystem::Process() {
    const glm::vec2 position = Input::mousePosition();
    const bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);
    // The end of a press from an earlier frame comes first (a release and a new press can fall in one frame).
    if (m_pressActive && (up || !held)) {
        Refresh(position);
        Release();
        // This up belonged to the old press; left set, it would also end a new press made in this
        // frame. If that one is over already, the !held test ends it next frame.
        up = false;
    }
    if (down) {
        Refresh(position);
        Press();
        // Both edges fell in one frame with no earlier press, so the whole tap is played out here.
        if (up) Release();
    } else if (m_pressActive) {
        Refresh(position);
        HoverTo(m_pointer.pointerCurrentRaycast.gameObject.get());
        Drag();
    }
    ProcessSelected();
}

void EventSystem::Refresh(glm::vec2 position) {
    std::vector<RaycastResult> hits = m_ui.RaycastAll(position);
    // Uses the old position, so it must come before the next line. Without an active press the
    // delta is zero, which keeps the jump to a new press point from counting as movement.
    m_pointer.delta = m_pressActive ? position - m_pointer.position : glm::vec2(0.0f);
    m_pointer.position = position;
    m_pointer.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Press() {
    PointerEventData& p = m_pointer;
    p.used = false;
    p.eligibleForClick = true;
    p.delta = glm::vec2(0.0f);
    p.dragging = false;
    // Reset before the potential-drag handler runs below, which may clear it to let a drag start
    // on the first movement.
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    m_pressActive = true;
    GameObject* over = p.pointerCurrentRaycast.gameObject.get();
    HoverTo(over);
    // A press elsewhere deselects; the widget pressed selects itself in its pointer-down handler.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != m_selected.get())
        SetSelectedGameObject(nullptr);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // With no pointer-down handler, the click handler's object counts as pressed and so gets the
    // pointer-up.
    if (!pressed) pressed = click;
    const float now = Time::realtimeSinceStartup();
    // A repeat needs the last completed click on the same object and a short enough gap between
    // presses, as clickTime is taken at the press. With a multiTapTime of 0.3, presses at 1.0 and
    // 1.2 count 2, and one at 1.6 starts again at 1.
    if (click && click == m_lastClick.get() && now - p.clickTime < multiTapTime) {
        ++p.clickCount;
    } else {
        p.clickCount = 1;
    }
    p.clickTime = now;
    p.pointerPress = Ref<GameObject>(pressed);
    p.rawPointerPress = Ref<GameObject>(over);
    p.pointerClick = Ref<GameObject>(click);
    p.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (GameObject* drag = p.pointerDrag.get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
    }
}

void EventSystem::Drag() {
    PointerEventData& p = m_pointer;
    if (!p.dragging) {
        const float moved = glm::length(p.position - p.pressPosition);
        const bool start = p.useDragThreshold ? moved >= pixelDragThreshold : moved > 0;
        if (!start) return;
        // Set even when no object handles drags, so a press that strays too far loses its tap
        // either way.
        p.dragging = true;
        p.eligibleForClick = false;
        // A pressed object that isn't the one dragged, such as a button inside a scrolling list,
        // gets its pointer-up now. Clearing pointerPress keeps Release from sending a second one.
        if (GameObject* pressed = p.pointerPress.get(); pressed && pressed != p.pointerDrag.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.pointerPress = {};
            p.rawPointerPress = {};
        }
        if (GameObject* drag = p.pointerDrag.get())
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
    }
    // The frame that begins a drag can also send its first OnDrag; a pointer at rest sends none.
    if (GameObject* drag = p.pointerDrag.get(); drag && p.delta != glm::vec2(0.0f))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::Release() {
    PointerEventData& p = m_pointer;
    GameObject* over = p.pointerCurrentRaycast.gameObject.get();
    if (GameObject* pressed = p.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* click = p.pointerClick.get();
    // Compares handlers, not the objects hit: pressing a button's label and releasing on its
    // background still taps the button.
    if (click && p.eligibleForClick && ExecuteEvents::GetEventHandler<IPointerClickHandler>(over) == click) {
        m_lastClick = Ref<GameObject>(click);
        ExecuteEvents::Execute<IPointerClickHandler>(click,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (GameObject* drag = p.pointerDrag.get(); drag && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    // Cleared only after the handlers above, which still read the press from the same event data.
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress = {};
    p.rawPointerPress = {};
    p.pointerClick = {};
    p.pointerDrag = {};
    m_pressActive = false;
    // A finger that lifts leaves everything it was over.
    HoverTo(nullptr);
}

void EventSystem::HoverTo(GameObject* target) {
    PointerEventData& p = m_pointer;
    GameObject* entered = p.pointerEnter.get();
    // With no target, or when the object last entered is unset or gone, there is no path to
    // compare, so everything in the hovered list is exited. A target is then entered from itself
    // up to the top.
    if (!target || !entered) {
        for (const Ref<GameObject>& h : p.hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(),
                                                        [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        }
        p.hovered.clear();
        p.pointerEnter = {};
        if (!target) return;
        entered = nullptr;
    }
    if (entered == target) return;
    // Shared ancestors get neither exit nor enter. Moving from A/B/C to A/D exits C and B, enters
    // D and leaves A alone.
    GameObject* common = CommonRoot(entered, target);
    for (GameObject* o = entered; o && o != common; o = ParentOf(o)) {
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        // Entries whose object is gone are dropped along with this one.
        std::erase_if(p.hovered, [o](const Ref<GameObject>& h) { return h.get() == o || !h; });
    }
    p.pointerEnter = Ref<GameObject>(target);
    std::vector<Ref<GameObject>> added;
    for (GameObject* o = target; o && o != common; o = ParentOf(o)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(o,
                                                     [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
        added.push_back(Ref<GameObject>(o));
    }
    // New entries go in front, which keeps the list ordered from the deepest object upwards.
    p.hovered.insert(p.hovered.begin(), added.begin(), added.end());
}

void EventSystem::ProcessSelected() {
    GameObject* selected = m_selected.get();
    BaseEventData data;
    if (selected && selected->activeInHierarchy()) {
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }
    // Read again, since the update handler may have changed the selection or deactivated the
    // widget.
    selected = m_selected.get();
    // An update handler that marks its event used keeps the return key from also submitting in
    // this frame.
    if (!data.used && selected && selected->activeInHierarchy() && Input::GetKeyDown(KeyCode::Return)) {
        BaseEventData submit;
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(submit); });
    }
}

}  // namespace engine
