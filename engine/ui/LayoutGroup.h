#pragma once
// Base of the components that place their object's children (the active ones with a rectangle, minus
// those a LayoutElement takes out): inside the own rectangle less `padding`, the block of children
// aligned by `childAlignment`. A group sets its children's anchors to its top-left corner and their
// positions (and, when it controls them, their sizes) in the UI's layout pass, before the children
// are laid out themselves; what it sets is overwritten the next pass, so code moves such children
// through the group, not directly.
//
// As a layout element it asks for the size its children need (a content size fitter on the same
// object uses that).

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class LayoutGroup : public Behaviour, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    template <class V>
    void Fields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }

    // Places the children inside `rect` (the own rectangle, local space).
    virtual void SetLayout(const Rect& rect) = 0;
    std::vector<RectTransform*> LayoutChildren() const;

protected:
    // 0, 0.5 or 1 along an axis (from the left, and from the top).
    float AlignmentOnAxis(int axis) const;
    // Where a block of `required` units (padding excluded) starts in `rect` along an axis, from the
    // left or top edge, with the alignment.
    float StartOffset(const Rect& rect, int axis, float required) const;
    // Pins the child to the top-left corner of `rect` (the group's) along `axis`, `pos` from the left
    // (or top) edge, with `size` (or its own size when below 0).
    static void SetChildAlongAxis(const Rect& rect, RectTransform& child, int axis, float pos,
                                  float size = -1);
};

}  // namespace engine
