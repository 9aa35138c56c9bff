#pragma once
// How a root canvas's units map to pixels. With ScaleWithScreenSize the canvas is laid out for a
// reference resolution and scaled with the window: the scale follows the width (match 0), the
// height (match 1) or a blend of the two in log space; Expand and Shrink take the smaller or the
// larger of the two ratios instead. With ConstantPixelSize one unit is `scaleFactor` pixels.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;  // ConstantPixelSize
    glm::vec2 referenceResolution{540, 960};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: width, 1: height

    template <class V>
    void Fields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }

    // Pixels per canvas unit for a screen of this size (always above 0).
    float ScaleFor(glm::vec2 screenSize) const;
};

}  // namespace engine
