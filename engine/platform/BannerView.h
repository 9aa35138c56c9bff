#pragma once
// A banner as the window draws it: the ad unit, where it sits and whether it shows. The simulated
// banners are 320 x 50 density-independent points (smaller when the request's maximum size is),
// scaled by the screen's dots per inch over 160 and never wider than the screen; the game asks for
// the bottom centre, a strip along the bottom edge.

#include <string>

#include "engine/platform/AdMediation.h"
#include "engine/platform/AdOverlay.h"

namespace engine::platform {

struct BannerView {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    BannerSize size;  // density-independent points
    PixelRect rect;   // on the screen, in pixels
    bool loaded = false;
    bool visible = false;  // not hidden; it is on the screen when it has also loaded

    bool onScreen() const { return loaded && visible; }

    // Where a banner of `size` at `position` sits on a screen.
    static PixelRect Place(BannerPosition position, BannerSize size, int screenWidth, int screenHeight,
                           float dpi);
};

}  // namespace engine::platform
