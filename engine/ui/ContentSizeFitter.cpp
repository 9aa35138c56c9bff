/*
 * Sets the object's rectangle to its min or preferred size on each fitted axis, and does nothing
 * without a RectTransform.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/Reflect.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

ENGINE_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::Fit() {
    RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // Width goes first, so the height is asked for when the new width is already set.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                           : LayoutUtility::GetPreferredSize(*rt, axis);
        if (size != rt->rect().size()[axis]) rt->SetSizeWithCurrentAnchors(static_cast<RectAxis>(axis), size);
    }
}

}  // namespace engine
