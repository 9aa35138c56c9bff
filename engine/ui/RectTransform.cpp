/*
 * Keeps a UI object's stored placement and its transform's local x and y in step. PullMoves turns
 * a move of the transform into a new anchored position, PushPlacement writes the stored placement
 * to the transform, and m_written, the x and y last agreed on, tells a move by code from their own
 * writes. Pulling has to come before pushing, or the push would undo the move; Place and Edit keep
 * that order. Sizes are worked out afresh from the parent's rectangle, and parts() caches the
 * object's UI components.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

ENGINE_COMPONENT(RectTransform);

void RectTransform::AfterFieldsLoaded() {
    // A clone starts from its source's placement (a template being loaded has no object yet).
    if (gameObject()) m_written = glm::vec2(transform()->localPosition());
}

void RectTransform::Awake() {
    // Takes the present x and y as the baseline, so that only a later move counts as one and
    // PullMoves leaves the loaded anchored position alone. A baseline already set is kept.
    if (std::isnan(m_written.x)) m_written = glm::vec2(transform()->localPosition());
}

RectTransform* RectTransform::Of(const GameObject* go) {
    if (!go) return nullptr;
    // The first component is always the transform: start after it (a failed cast is the slow kind).
    const auto& components = go->components();
    for (size_t i = 1; i < components.size(); ++i) {
        if (auto* rt = dynamic_cast<RectTransform*>(components[i].get())) return rt;
    }
    return nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = gameObject() ? transform()->parent() : nullptr;
    return p ? Of(p->gameObject()) : nullptr;
}

const UIParts& RectTransform::parts() const {
    const auto& components = gameObject()->components();
    // Ids carry a generation, so a component made where a destroyed one was is still noticed.
    bool same = components.size() == m_partsOf.size();
    for (size_t i = 0; same && i < components.size(); ++i)
        same = components[i]->id() == m_partsOf[i];
    if (same) return m_parts;
    m_parts = {};
    m_partsOf.clear();
    for (const auto& owned : components)
        m_partsOf.push_back(owned->id());
    for (const auto& owned : components) {
        Component* c = owned.get();
        if (c == this || c == transform()) continue;
        if (auto* canvas = dynamic_cast<Canvas*>(c)) m_parts.canvas = canvas;
        if (auto* raycaster = dynamic_cast<GraphicRaycaster*>(c)) m_parts.raycaster = raycaster;
        if (auto* mask = dynamic_cast<RectMask2D*>(c)) m_parts.mask = mask;
        // The first layout group is kept, while for the canvas, raycaster, mask and fitter the
        // last one found wins.
        if (auto* group = dynamic_cast<LayoutGroup*>(c); group && !m_parts.layoutGroup)
            m_parts.layoutGroup = group;
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c)) m_parts.fitter = fitter;
        if (auto* graphic = dynamic_cast<Graphic*>(c)) m_parts.graphics.push_back(graphic);
        if (auto* effect = dynamic_cast<BaseMeshEffect*>(c)) m_parts.effects.push_back(effect);
        // The component goes beside the interface so that LayoutUtility can ask whether it is
        // enabled.
        if (auto* element = dynamic_cast<const ILayoutElement*>(c))
            m_parts.layoutElements.push_back({element, c});
        if (auto* element = dynamic_cast<LayoutElement*>(c)) m_parts.layoutOverrides.push_back(element);
    }
    return m_parts;
}

bool RectTransform::IsRootCanvas() const {
    if (!gameObject()) return false;
    const Canvas* c = parts().canvas;
    return c && c->isRootCanvas();
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::RectFor(const Rect& parentRect) const {
    glm::vec2 size;
    if (IsRootCanvas()) {
        size = parts().canvas->rootSize();
    } else {
        // In a parent 400 wide, anchors 0.25 to 0.75 and a size delta of 20 give 400 * 0.5 + 20 =
        // 220; with pivot 0.5 the rectangle then starts at x = -110.
        size = parentRect.size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    }
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    return RectFor(IsRootCanvas() ? Rect{} : ParentRect());
}

glm::vec2 RectTransform::Reference(const Rect& parentRect) const {
    // The pivot picks the point between the anchors: in a parent from -200 to 200 with anchors
    // 0.25 and 0.75, pivot 0 gives -100 and pivot 1 gives 100.
    return parentRect.min() + parentRect.size() * (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot);
}

void RectTransform::PullMoves(const Rect& parentRect) const {
    if (!gameObject() || std::isnan(m_written.x)) return;
    const glm::vec3 lp = transform()->localPosition();
    // An unmoved transform keeps its anchored position even if the parent has changed size, so the
    // next push moves it to fit. The exact comparison works because m_written holds the very
    // values written.
    if (lp.x == m_written.x && lp.y == m_written.y) return;
    m_anchoredPosition = glm::vec2(lp) - Reference(parentRect);
    m_written = glm::vec2(lp);
}

void RectTransform::PushPlacement(const Rect& parentRect) {
    if (!gameObject()) return;
    // A root canvas covers the screen wherever its transform is.
    if (IsRootCanvas()) return;
    const glm::vec2 want = Reference(parentRect) + m_anchoredPosition;
    const glm::vec3 lp = transform()->localPosition();
    if (lp.x != want.x || lp.y != want.y) transform()->SetLocalPosition({want.x, want.y, lp.z});
    // Recorded even when nothing was written, so the next pull does not take this placement for a
    // move by code.
    m_written = want;
}

Rect RectTransform::Place(const Rect& parentRect) {
    if (IsRootCanvas()) return RectFor(parentRect);
    PullMoves(parentRect);
    PushPlacement(parentRect);
    return RectFor(parentRect);
}

glm::vec2 RectTransform::AnchoredPositionFor(const Rect& parentRect) const {
    PullMoves(parentRect);
    return m_anchoredPosition;
}

// Does not pull, so a move by code since the last placement is lost unless the caller first reads
// AnchoredPositionFor, as the layout group does.
void RectTransform::SetPlacement(const Rect& parentRect, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                 glm::vec2 sizeDelta, glm::vec2 anchoredPosition) {
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    m_sizeDelta = sizeDelta;
    m_anchoredPosition = anchoredPosition;
    PushPlacement(parentRect);
}

template <class F>
void RectTransform::Edit(F&& change) {
    const Rect pr = ParentRect();
    // Must run before the change: the reference point depends on the anchors and the pivot, and a
    // move made under the old ones has to be measured with them.
    PullMoves(pr);
    change();
    PushPlacement(pr);
}

glm::vec2 RectTransform::anchoredPosition() const {
    PullMoves(ParentRect());
    return m_anchoredPosition;
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (1.0f - m_pivot);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    Edit([&] { m_anchorMin = v; });
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    Edit([&] { m_anchorMax = v; });
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Edit([&] {
        m_anchorMin = min;
        m_anchorMax = max;
    });
}
void RectTransform::SetPivot(glm::vec2 v) {
    Edit([&] { m_pivot = v; });
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    Edit([&] { m_sizeDelta = v; });
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    Edit([&] { m_anchoredPosition = v; });
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    Edit([&] {
        // Moves the bottom-left corner and leaves the top-right one. With size delta 100, pivot
        // 0.5 and anchored position 0, the offset is -50; setting -30 gives size delta 80 and
        // position 10, and the top-right stays at 10 + 40 = 50.
        const glm::vec2 offset = v - (m_anchoredPosition - m_sizeDelta * m_pivot);
        m_sizeDelta -= offset;
        m_anchoredPosition += offset * (1.0f - m_pivot);
    });
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    Edit([&] {
        // The mirror case: from the same start, setting 70 gives size delta 120 and position 10,
        // and the bottom-left stays at -50.
        const glm::vec2 offset = v - (m_anchoredPosition + m_sizeDelta * (1.0f - m_pivot));
        m_sizeDelta += offset;
        m_anchoredPosition += offset * m_pivot;
    });
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = static_cast<int>(axis);
    Edit([&] {
        // For a size of 300 between anchors 0 and 1 of a parent 400 wide, the size delta becomes
        // -100.
        const float span = ParentRect().size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
        m_sizeDelta[i] = size - span;
    });
}

void RectTransform::StretchOverParent() {
    Edit([&] {
        m_anchorMin = glm::vec2(0.0f);
        m_anchorMax = glm::vec2(1.0f);
        m_pivot = glm::vec2(0.5f);
        m_sizeDelta = glm::vec2(0.0f);
        m_anchoredPosition = glm::vec2(0.0f);
    });
}

void RectTransform::GetLocalCorners(glm::vec3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    GetLocalCorners(corners);
    const glm::mat4& m = transform()->localToWorldMatrix();
    // The fourth component of 1 makes the matrix's translation count.
    for (int i = 0; i < 4; ++i)
        corners[i] = glm::vec3(m * glm::vec4(corners[i], 1.0f));
}

}  // namespace engine
