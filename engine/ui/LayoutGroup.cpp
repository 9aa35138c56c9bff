/*
 * Gives derived groups what they need to place children: which ones take part, where their block
 * starts, and a way to pin each, one axis at a time (0 is horizontal, otherwise vertical).
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy()) continue;
        RectTransform* rt = RectTransform::Of(go);
        if (rt && !LayoutUtility::IgnoresLayout(*rt)) out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
}

float LayoutGroup::StartOffset(const Rect& rect, int axis, float required) const {
    // With a width of 200, padding of 10 each side and a centred block of 100, the surplus is 80
    // and the start 10 + 40 = 50. A block that is too big makes the surplus negative.
    const float withPadding = required + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float surplus = rect.size()[axis] - withPadding;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(const Rect& rect, RectTransform& child, int axis, float pos, float size) {
    if (size < 0) size = child.sizeDelta()[axis];
    glm::vec2 amin = child.anchorMin(), amax = child.anchorMax();
    glm::vec2 delta = child.sizeDelta(), anchored = child.AnchoredPositionFor(rect);
    const glm::vec2 pivot = child.pivot();
    if (axis == 0) {
        amin.x = amax.x = 0;
        delta.x = size;
        anchored.x = pos + size * pivot.x;
    } else {
        amin.y = amax.y = 1;
        delta.y = size;
        // y runs up while `pos` runs down: pos 10, size 40 and pivot 0.5 give -30.
        anchored.y = -pos - size * (1 - pivot.y);
    }
    child.SetPlacement(rect, amin, amax, delta, anchored);
}

}  // namespace engine
