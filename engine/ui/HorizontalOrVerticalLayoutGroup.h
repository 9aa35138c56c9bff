#pragma once
// Children in a row (horizontal) or a column (vertical), `spacing` apart. Along the row each child
// keeps its own size unless the group controls it (then it gets its preferred size, growing towards
// its flexible share of the space left); with force-expand the space left is shared out between the
// children (their cells grow, and a controlled child grows with its cell). Across the row each child
// is aligned in the padded rectangle, or stretched over it when controlled and force-expanded.
// Defaults suit lists of cloned items: children keep their sizes, nothing expands.

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool childControlWidth = false;
    bool childControlHeight = false;

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("spacing", spacing);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
    }

    void SetLayout(const Rect& rect) override;

    float minWidth() const override { return Totals(0).min; }
    float preferredWidth() const override { return Totals(0).preferred; }
    float flexibleWidth() const override { return Totals(0).flexible; }
    float minHeight() const override { return Totals(1).min; }
    float preferredHeight() const override { return Totals(1).preferred; }
    float flexibleHeight() const override { return Totals(1).flexible; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    Sizes ChildSizes(const RectTransform& child, int axis) const;
    Sizes Totals(int axis, const std::vector<RectTransform*>& children) const;
    Sizes Totals(int axis) const { return Totals(axis, LayoutChildren()); }
    void SetChildrenAlongAxis(const Rect& rect, int axis, const std::vector<RectTransform*>& children);

    bool m_vertical;
};

}  // namespace engine
