/*
 * Converts a banner's size in points to a pixel rectangle at one of seven screen positions, with y
 * counted upwards from the bottom edge.
 */
#include "engine/platform/BannerView.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

PixelRect BannerView::Place(BannerPosition position, BannerSize size, int screenWidth, int screenHeight,
                            float dpi) {
    // At 420 dpi the scale is 2.625, so 320 x 50 points become 840 x 131 pixels; on a 1080 pixel
    // wide screen the centred x is then 120. Without a positive dpi one point is one pixel.
    float scale = dpi > 0 ? dpi / 160.0f : 1.0f;
    float w = std::min(std::round(size.width * scale), static_cast<float>(screenWidth));
    float h = std::min(std::round(size.height * scale), static_cast<float>(screenHeight));
    float right = static_cast<float>(screenWidth) - w;
    float top = static_cast<float>(screenHeight) - h;
    float centreX = std::round(right / 2);
    float centreY = std::round(top / 2);
    switch (position) {
        case BannerPosition::TopLeft:
            return {0, top, w, h};
        case BannerPosition::TopCenter:
            return {centreX, top, w, h};
        case BannerPosition::TopRight:
            return {right, top, w, h};
        case BannerPosition::Centered:
            return {centreX, centreY, w, h};
        case BannerPosition::BottomLeft:
            return {0, 0, w, h};
        case BannerPosition::BottomCenter:
            return {centreX, 0, w, h};
        case BannerPosition::BottomRight:
            return {right, 0, w, h};
    }
    // A position that matches no case falls back to the bottom centre.
    return {centreX, 0, w, h};
}

}  // namespace engine::platform
