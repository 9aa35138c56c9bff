#pragma once
// The rectangle of a UI object, placed inside its parent's rectangle. It sits beside the object's
// transform (which keeps the rotation, the scale and the depth) and drives the transform's local x
// and y.
//
// - Anchors are fractions of the parent's rectangle: equal anchors pin a point, different ones
//   stretch the rectangle with the parent (anchors (0, 0) to (1, 1) cover it).
// - The pivot is a fraction of the own rectangle; it is the local origin, and rotation and scale
//   turn about it.
// - The anchored position is the pivot's offset from the anchors' reference point; the size delta is
//   the size beyond the anchors' span (the whole size when the anchors meet).
// - Offsets are the corners' distances from the anchor corners (offsetMin: bottom-left, offsetMax:
//   top-right).
//
// Units are canvas units (the canvas scaler turns them into pixels). A root canvas's rectangle is
// the screen's, in canvas units. The anchored position is what is stored and laid out again when
// the parent's size changes; moving the transform's local position by code (or re-parenting it)
// moves the anchored position with it, as the UI's layout pass and every read of the anchored
// position notice.

#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <utility>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class BaseMeshEffect;
class Canvas;
class ContentSizeFitter;
class Graphic;
class GraphicRaycaster;
class ILayoutElement;
class LayoutElement;
class LayoutGroup;
class RectMask2D;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// The UI components of one object, as the UI's passes look them up (enabled or not).
struct UIParts {
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    RectMask2D* mask = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<BaseMeshEffect*> effects;
    std::vector<std::pair<const ILayoutElement*, const Component*>> layoutElements;
    std::vector<LayoutElement*> layoutOverrides;
};

class RectTransform : public Component {
public:
    // The rectangle of an object, or null (a quicker GetComponent<RectTransform>() for the UI's passes).
    static RectTransform* Of(const GameObject* go);

    glm::vec2 anchorMin() const { return m_anchorMin; }
    glm::vec2 anchorMax() const { return m_anchorMax; }
    glm::vec2 pivot() const { return m_pivot; }
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // Keeps the anchored position: the rectangle moves around its new pivot.
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along one axis, whatever the anchors' span.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors (0, 0) to (1, 1), pivot (0.5, 0.5), offsets zero: the rectangle covers its parent's.
    void StretchOverParent();

    // In the object's local space (origin at the pivot).
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(glm::vec3 corners[4]) const;
    void GetWorldCorners(glm::vec3 corners[4]) const;

    // The rectangle of the parent object, when it has one.
    RectTransform* parentRectTransform() const;
    // The UI components on this object (engine): looked up once, and again when its components change.
    const UIParts& parts() const;

    // Layout pass (engine): the own rectangle for a given parent rectangle, and placing the transform
    // for it. Place returns the rectangle.
    Rect RectFor(const Rect& parentRect) const;
    Rect Place(const Rect& parentRect);
    // Layout groups (engine): the anchored position, and a whole new placement, for a known parent
    // rectangle.
    glm::vec2 AnchoredPositionFor(const Rect& parentRect) const;
    void SetPlacement(const Rect& parentRect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                      glm::vec2 anchoredPosition);

    template <class V>
    void Fields(V& v) {
        v("anchorMin", m_anchorMin);
        v("anchorMax", m_anchorMax);
        v("anchoredPosition", m_anchoredPosition);
        v("sizeDelta", m_sizeDelta);
        v("pivot", m_pivot);
    }
    void AfterFieldsLoaded();
    void Awake() override;

private:
    Rect ParentRect() const;
    bool IsRootCanvas() const;
    glm::vec2 Reference(const Rect& parentRect) const;
    // Takes over a move of the transform made by code since the last placement.
    void PullMoves(const Rect& parentRect) const;
    void PushPlacement(const Rect& parentRect);
    // Re-places after an edit (pulling first so the edit starts from the current placement).
    template <class F>
    void Edit(F&& change);

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    mutable glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
    glm::vec2 m_pivot{0.5f};
    // The local x and y last written to the transform; NaN before the first placement (the anchored
    // position then wins over the transform).
    mutable glm::vec2 m_written{std::numeric_limits<float>::quiet_NaN()};
    mutable UIParts m_parts;
    mutable std::vector<ObjectId> m_partsOf;  // the object's components when they were looked up
};

}  // namespace engine
