/*
 * Computes the pixels per canvas unit from the chosen mode and the screen's size.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(CanvasScaler);

float CanvasScaler::ScaleFor(glm::vec2 screenSize) const {
    float scale = 1;
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) {
        scale = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 &&
               screenSize.y > 0) {
        const float w = screenSize.x / referenceResolution.x;
        const float h = screenSize.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::Expand:
                scale = std::min(w, h);
                break;
            case ScreenMatchMode::Shrink:
                scale = std::max(w, h);
                break;
            default: {
                const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                // Averaging logarithms treats doubling and halving as equal and opposite: w = 2, h
                // = 0.5 and match 0.5 give 1, where a plain average would give 1.25.
                scale = std::exp2(std::log2(w) * (1 - match) + std::log2(h) * match);
                break;
            }
        }
    }
    // Zero, negative, tiny or non-finite scales become 1, so Canvas::rootSize can divide by the
    // result.
    return std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
}

}  // namespace engine
