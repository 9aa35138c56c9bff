/*
 * Measures and places children in a single row or column, with one code path serving both axes.
 * ChildSizes gives a child's minimum, preferred and flexible size, Totals combines these for the
 * group's own size queries, and SetChildrenAlongAxis uses both to place the children. Each axis is
 * either along the line, where sizes add up, or across it, where the largest child decides.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"

namespace engine {

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child,
                                                                                   int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes s;
    // An uncontrolled child cannot be resized, so its present size is both its minimum and its
    // preferred size.
    if (!control) {
        s.min = s.preferred = child.sizeDelta()[axis];
    } else {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force-expand gives a child at least one share of the surplus, even one that asked for none.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(
    int axis, const std::vector<RectTransform*>& children) const {
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True for the width of a column and the height of a row.
    const bool across = m_vertical != (axis == 1);
    Sizes t{pad, pad, 0};
    for (const RectTransform* child : children) {
        const Sizes s = ChildSizes(*child, axis);
        if (across) {
            t.min = std::max(t.min, s.min + pad);
            t.preferred = std::max(t.preferred, s.preferred + pad);
            t.flexible = std::max(t.flexible, s.flexible);
        } else {
            t.min += s.min + spacing;
            t.preferred += s.preferred + spacing;
            t.flexible += s.flexible;
        }
    }
    // The loop added a gap after each child, but the last has none: three children of 50 with
    // spacing 10 and padding 20 total 20 + 180 - 10 = 190.
    if (!across && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(const Rect& rect) {
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    // Widths go first because a child's height may depend on its width, as GridLayoutGroup's
    // minHeight does.
    SetChildrenAlongAxis(rect, 0, children);
    SetChildrenAlongAxis(rect, 1, children);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(const Rect& rect, int axis,
                                                           const std::vector<RectTransform*>& children) {
    const float size = rect.size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    if (m_vertical != (axis == 1)) {
        const float inner = size - pad;
        for (RectTransform* child : children) {
            const Sizes s = ChildSizes(*child, axis);
            // The cell: the inner size, but no less than the min and no more than the preferred size
            // (or the whole size for a flexible child).
            float required = inner;
            if (required < s.min) {
                required = s.min;
            } else if (required > (s.flexible > 0 ? size : s.preferred)) {
                required = s.flexible > 0 ? size : s.preferred;
            }
            const float start = StartOffset(rect, axis, required);
            if (control) {
                SetChildAlongAxis(rect, *child, axis, start, required);
            } else {
                // The child keeps its size and takes its share of the slack: 60 in a cell of 100
                // at alignment 0.5 moves in by 20.
                SetChildAlongAxis(rect, *child, axis,
                                  start + (required - child->sizeDelta()[axis]) * alignment);
            }
        }
        return;
    }
    const Sizes total = Totals(axis, children);
    float pos = axis == 0 ? padding.left : padding.top;
    float perFlexible = 0;
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        // With no one to take the surplus, the whole block is aligned instead. The padding comes
        // off because the block is only the children and their gaps.
        if (total.flexible == 0) {
            pos = StartOffset(rect, axis, total.preferred - pad);
        } else if (total.flexible > 0) {
            // A surplus of 100 over a flexible total of 2 gives 50 for each share.
            perFlexible = surplus / total.flexible;
        }
    }
    // When the preferred sizes do not fit, all children shrink by the same fraction: size 150
    // between a minimum of 100 and a preferred 200 gives 0.5. Below the minimum it stays 0 and the
    // children run past the rectangle. The test avoids dividing by zero.
    float minToPreferred = 0;
    if (total.min != total.preferred)
        minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        const Sizes s = ChildSizes(*child, axis);
        const float cell = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(rect, *child, axis, pos, cell);
        } else {
            SetChildAlongAxis(rect, *child, axis, pos + (cell - child->sizeDelta()[axis]) * alignment);
        }
        pos += cell + spacing;
    }
}

}  // namespace engine
