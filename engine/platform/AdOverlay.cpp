/*
 * Computes the close button's rectangle from the screen size in pixels.
 */
#include "engine/platform/AdOverlay.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

PixelRect AdOverlay::CloseButton(int screenWidth, int screenHeight) {
    // A screen 300 wide gives 30, so the minimum of 48 applies, with a margin of 12.
    float side = std::max(48.0f, std::round(static_cast<float>(screenWidth) / 10.0f));
    float margin = std::round(side / 4.0f);
    return PixelRect{static_cast<float>(screenWidth) - margin - side,
                     static_cast<float>(screenHeight) - margin - side, side, side};
}

}  // namespace engine::platform
