/*
 * Converts points between screen pixels and a rectangle's local space. The functions first climb
 * to the canvas the rectangle is shown on, take the affine screen map for that pair from the UI
 * system, then apply the map or invert it. Nothing is cached here, so an answer holds only for the
 * transforms at the time of the call.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Starts at the rectangle's own object and steps over disabled canvases; null when no enabled one
// is found on the way up.
const Canvas* RootOf(const RectTransform& rect) {
    for (const Transform* t = rect.transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled())
            return c->rootCanvas();
    }
    return nullptr;
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera* /*camera*/,
                                                              glm::vec2& localPoint) {
    const Canvas* root = RootOf(rect);
    if (!root) return false;
    const ScreenMap m = UISystem::ScreenMapOf(*rect.transform(), *root);
    const float det = m.a.x * m.b.y - m.b.x * m.a.y;
    // The negated comparison also refuses a NaN determinant; localPoint stays unwritten on this
    // path.
    if (!(std::abs(det) > 1e-12f)) return false;
    const glm::vec2 d = screenPoint - m.t;
    // Cramer's rule on d = a * x + b * y. With a = (2, 0), b = (0, 2) and d = (4, 6), det is 4 and
    // the result is (8 / 4, 12 / 4) = (2, 3).
    localPoint = {(d.x * m.b.y - d.y * m.b.x) / det, (m.a.x * d.y - m.a.y * d.x) / det};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                        const Camera* camera) {
    glm::vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

glm::vec2 RectTransformUtility::LocalPointToScreenPoint(const RectTransform& rect, glm::vec2 localPoint) {
    const Canvas* root = RootOf(rect);
    if (!root) return localPoint;
    return UISystem::ScreenMapOf(*rect.transform(), *root)(localPoint);
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect) {
    const Canvas* root = RootOf(rect);
    if (!root) return {};
    const ScreenMap m = UISystem::ScreenMapOf(*rect.transform(), *root);
    const Rect r = rect.rect();
    // A rotated rectangle can have its screen extremes at any corner, so all four are mapped.
    const glm::vec2 p[4] = {m(r.min()), m({r.xMin(), r.yMax()}), m(r.max()), m({r.xMax(), r.yMin()})};
    glm::vec2 lo = p[0], hi = p[0];
    for (const glm::vec2& q : p) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine
