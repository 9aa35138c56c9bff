#pragma once
// The sizes an object asks of layout: over the active layout elements of the object (its graphics,
// its layout group, a LayoutElement), the value of the highest priority that gives one, the largest
// among equal priorities; min and flexible default to 0, and the preferred size is at least the min.

#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    // Whether a LayoutElement takes the object out of its parent's layout.
    static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
