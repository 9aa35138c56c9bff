#pragma once
// Conversions between screen pixels (origin at the bottom-left, y up) and UI rectangles. A rectangle
// is on screen through its root canvas, which covers the drawable area whichever camera shows the
// UI (the camera the game passes, its UI camera, changes nothing here and may be null).

#include <glm/glm.hpp>

#include "engine/render/Rect.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The point in the rectangle's local space (its pivot at the origin) that the screen point shows.
    // False when the rectangle is not under a canvas or is flattened to a line on screen.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    // Whether the screen point falls inside the rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera = nullptr);
    // The rectangle's bounding box on screen (empty when it is not under a canvas).
    static Rect ScreenRect(const RectTransform& rect);
    // Where a local point of the rectangle is on screen.
    static glm::vec2 LocalPointToScreenPoint(const RectTransform& rect, glm::vec2 localPoint);
};

}  // namespace engine
