#pragma once
// What a full-screen ad shows right now, for the window to draw and for tests and scripts to read.
// While an interstitial or a rewarded video shows, its overlay covers the game and takes the
// pointer. Positions are pixels with the origin at the bottom-left, y up, like pointer positions.
//
// The close button is a square whose side is a tenth of the screen width (at least 48 pixels), set
// in from the top-right corner by a quarter of its side (rounded): on a 540 x 960 screen it spans
// x 472..526, y 892..946, so a tap at its centre (499, 919) closes the ad. A tap is a press and a
// release both inside the button; every other touch on the overlay is swallowed.

#include <glm/glm.hpp>
#include <string>

namespace engine::platform {

struct PixelRect {
    float x = 0;  // left
    float y = 0;  // bottom
    float width = 0;
    float height = 0;

    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
};

enum class AdOverlayKind { None, Interstitial, RewardedVideo };

struct AdOverlay {
    AdOverlayKind kind = AdOverlayKind::None;
    std::string adUnitId;
    double duration = 0;   // the countdown in seconds: an interstitial's wait, a rewarded video's length
    double remaining = 0;  // seconds left, 0 once the countdown has ended
    bool countdownEnded = false;
    bool rewardEarned = false;   // a rewarded video watched to its end
    bool rewardGranted = false;  // its reward event was sent (not when the reward was withheld)
    bool closePending = false;   // a close waits for the end of the video (watch every video)
    PixelRect closeButton;

    bool showing() const { return kind != AdOverlayKind::None; }

    // The close button on a screen of that size.
    static PixelRect CloseButton(int screenWidth, int screenHeight);
};

}  // namespace engine::platform
