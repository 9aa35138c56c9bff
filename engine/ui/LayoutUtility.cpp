/*
 * Asks the layout elements on one object for a size, along axis 0 (width) or another (height). The
 * three getters hand Property the value to read, and it picks one answer; GetPreferredSize then
 * also applies the minimum.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

namespace {

template <class F>
float Property(const RectTransform& rect, F&& property, float fallback) {
    float result = fallback;
    int best = std::numeric_limits<int>::min();
    for (const auto& [e, component] : rect.parts().layoutElements) {
        if (!component->isActiveAndEnabled()) continue;
        const float value = property(*e);
        // A negative value means no opinion, so it neither wins nor blocks an element of lower
        // priority.
        if (value < 0) continue;
        const int priority = e->layoutPriority();
        // Priority beats size: 50 at priority 1 replaces 80 at priority 0, while at equal priority
        // 80 would win.
        if (priority > best) {
            result = value;
            best = priority;
        } else if (priority == best && value > result) {
            result = value;
        }
    }
    return result;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = axis == 0
                                ? Property(
                                      rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                : Property(
                                      rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
    // With a minimum of 60 and a preferred size of 40 the answer is 60.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const LayoutElement* e : rect.parts().layoutOverrides) {
        // A disabled LayoutElement has no say, even with ignoreLayout set.
        if (e->isActiveAndEnabled() && e->ignoreLayout) return true;
    }
    return false;
}

}  // namespace engine
