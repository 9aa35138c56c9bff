#pragma once
// What the UI event system hands to the handlers: the ray-cast hit that an event concerns and the
// state of the pointer (one finger, or the mouse standing in for it). Positions are screen pixels
// with the origin at the bottom-left, y up.

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

class Camera;
class Graphic;

// One graphic under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;  // the graphic's object
    Ref<Graphic> graphic;
    int sortingOrder = 0;  // of its root canvas
    int depth = 0;         // place in the draw order of all canvases: higher is drawn later, on top
    glm::vec2 screenPosition{0.0f};
    bool isValid() const { return gameObject.get() != nullptr; }
};

struct BaseEventData {
    // A handler that consumed the event (a focused input field taking the return key) marks it used.
    bool used = false;
    void Use() { used = true; }
};

struct PointerEventData : BaseEventData {
    glm::vec2 position{0.0f};             // now
    glm::vec2 delta{0.0f};                // since the last frame the pointer was processed
    glm::vec2 pressPosition{0.0f};        // where the current press began
    RaycastResult pointerCurrentRaycast;  // top hit under `position`
    RaycastResult pointerPressRaycast;    // top hit when the press began

    Ref<GameObject> pointerEnter;          // deepest object the pointer is over (entered)
    Ref<GameObject> pointerPress;          // object that took the press (pointer-down or tap handler)
    Ref<GameObject> rawPointerPress;       // object hit by the press, handler or not
    Ref<GameObject> pointerClick;          // tap handler found when the press began
    Ref<GameObject> pointerDrag;           // drag handler found when the press began
    std::vector<Ref<GameObject>> hovered;  // objects entered, deepest first

    bool eligibleForClick = false;  // cleared once the press has become a drag
    bool dragging = false;
    bool useDragThreshold = true;  // a handler of the potential drag may clear it (sliders follow at once)
    int clickCount = 0;            // taps in a row (double taps count 2)
    float clickTime = 0;           // real time of the last tap
    const Camera* pressEventCamera = nullptr;  // the camera of the pressed canvas (none: the screen)
    const Camera* enterEventCamera = nullptr;
    int button = 0;
};

}  // namespace engine
