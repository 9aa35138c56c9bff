#pragma once
// Sizes its object's rectangle to what the object asks of layout (its min or preferred size, see
// LayoutUtility) along each axis it fits, in the UI's layout pass: a list's content grows with its
// cloned items, a label with its text. Numbers stored: 0 unconstrained, 1 min size, 2 preferred size.

#include "engine/scene/Behaviour.h"

namespace engine {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    template <class V>
    void Fields(V& v) {
        v("horizontalFit", horizontalFit);
        v("verticalFit", verticalFit);
    }

    // Resizes the rectangle now.
    void Fit();
};

}  // namespace engine
