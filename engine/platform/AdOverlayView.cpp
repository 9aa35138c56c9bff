/*
 * Draws the simulated ads over the game and shakes the view while the simulated phone vibrates.
 * Render works from the current services each time it runs: it sets the view offset, then draws
 * the banners on screen, then the full-screen overlay if one is showing. The helpers above it only
 * add shapes and text to the renderer's topmost list. Ads are drawn only when the current service
 * is the AdSimulator, and the shake needs the SimulatedJavaBridge.
 */
#include "engine/platform/AdOverlayView.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/io/Screen.h"
#include "engine/platform/AdSimulator.h"
#include "engine/platform/SimulatedJavaBridge.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine::platform {

namespace {

Rect ToRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Without a font the banner still gets its background, outline and badge, only without text.
void DrawBanner(DrawList2D& list, Font* font, const BannerView& banner) {
    Rect r = ToRect(banner.rect);
    list.AddRect(r, {0.13f, 0.15f, 0.2f, 1});
    list.AddRectOutline(r, {0.95f, 0.75f, 0.2f, 1}, 2);
    // Half the badge's height of 18 is subtracted, which centres it vertically in the banner.
    Rect badge{r.x + 6, r.y + r.height / 2 - 9, 28, 18};
    list.AddRoundedRect(badge, 4, {0.95f, 0.75f, 0.2f, 1});
    if (!font) return;
    TextStyle badgeStyle{12, {0.13f, 0.15f, 0.2f, 1}, TextAlign::Center, TextVerticalAlign::Middle, false};
    list.AddText(*font, badge, "Ad", badgeStyle);
    // The text shrinks with low banners: a height of 30 gives size 12, while from 45 up it stays
    // at 18.
    TextStyle style{std::min(18.0f, r.height * 0.4f),
                    {0.92f, 0.94f, 0.97f, 1},
                    TextAlign::Center,
                    TextVerticalAlign::Middle,
                    false};
    list.AddText(*font, r, "Sample banner", style);
}

void DrawOverlay(DrawList2D& list, Font* font, const AdOverlay& overlay) {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    list.AddRect({0, 0, w, h}, {0.05f, 0.06f, 0.09f, 0.96f});
    bool rewarded = overlay.kind == AdOverlayKind::RewardedVideo;
    // A "video" panel in the middle with a play mark.
    float side = std::min(w, h) * 0.7f;
    // On a 540 x 960 screen the side is 378, so the panel is 378 x 226.8 with its corner at (81,
    // 366.6).
    Rect panel{(w - side) / 2, (h - side * 0.6f) / 2, side, side * 0.6f};
    list.AddRoundedRect(panel, 16, rewarded ? Color{0.2f, 0.35f, 0.6f, 1} : Color{0.45f, 0.25f, 0.5f, 1});
    glm::vec2 c = panel.center();
    float t = side * 0.12f;
    list.AddTriangle({c.x - t * 0.7f, c.y - t}, {c.x - t * 0.7f, c.y + t}, {c.x + t, c.y}, {1, 1, 1, 0.9f});
    // The countdown bar along the panel's foot.
    float progress =
        overlay.duration > 0 ? static_cast<float>(1.0 - overlay.remaining / overlay.duration) : 1.0f;
    // With y pointing up, this leaves a gap of 10 pixels between the panel and the top of the bar.
    Rect bar{panel.x, panel.y - 18, panel.width, 8};
    list.AddRoundedRect(bar, 4, {1, 1, 1, 0.15f});
    list.AddRoundedRect({bar.x, bar.y, bar.width * std::clamp(progress, 0.0f, 1.0f), bar.height}, 4,
                        {0.95f, 0.75f, 0.2f, 1});
    // The close button.
    Rect close = ToRect(overlay.closeButton);
    list.AddCircle(close.center(), close.width / 2, {1, 1, 1, 0.9f});
    // The cross reaches 22% of the button's width from the centre on each axis, so it stays inside
    // the circle.
    float k = close.width * 0.22f;
    glm::vec2 cc = close.center();
    Color cross{0.1f, 0.1f, 0.12f, 1};
    list.AddLine({cc.x - k, cc.y - k}, {cc.x + k, cc.y + k}, cross, 3);
    list.AddLine({cc.x - k, cc.y + k}, {cc.x + k, cc.y - k}, cross, 3);
    if (!font) return;
    TextStyle title{28, {1, 1, 1, 1}, TextAlign::Center, TextVerticalAlign::Bottom, false};
    list.AddText(*font, {0, panel.yMax() + 20, w, 40}, rewarded ? "Rewarded video" : "Advertisement", title);
    std::string line;
    if (rewarded) {
        // Rounding up keeps the text from reading 0 while time is left: 4.2 shows as 5, and 0.3 as
        // 1.
        line = overlay.rewardEarned
                   ? std::string("Reward earned! Close to continue")
                   : fmt::format("Reward in {} s", static_cast<int>(std::ceil(overlay.remaining)));
    } else {
        line = overlay.countdownEnded ? std::string("Close to continue")
                                      : fmt::format("{} s", static_cast<int>(std::ceil(overlay.remaining)));
    }
    TextStyle info{20, {0.85f, 0.88f, 0.95f, 1}, TextAlign::Center, TextVerticalAlign::Top, false};
    list.AddText(*font, {0, bar.y - 44, w, 30}, line, info);
}

}  // namespace

void AdOverlayView::Render() {
    Renderer* renderer = m_world.FindSystem<Renderer>();
    if (!renderer || !renderer->drawsPixels()) return;

    // The vibration: the view shakes side to side, as strongly as the phone would buzz.
    glm::vec2 offset(0.0f);
    if (auto* java = dynamic_cast<SimulatedJavaBridge*>(JavaBridge::Current());
        java && java->shake().active()) {
        // Amplitude 0.5 gives up to 3 pixels sideways and, by the halved cosine below, 1.5
        // vertically.
        float a = java->shake().amplitude() * 6.0f;
        // Advances only on shaking frames, so the speed of the shake follows the frame rate.
        ++m_shakeFrame;
        offset = {a * std::sin(static_cast<float>(m_shakeFrame) * 2.3f),
                  a * 0.5f * std::cos(m_shakeFrame * 3.1f)};
    }
    // Set on each drawn frame, with zero when nothing vibrates, so the view returns to its place
    // after a shake.
    renderer->SetViewOffset(offset);

    // The cast gives null both for no service and for one of another type, and then no ads are
    // drawn here.
    auto* ads = dynamic_cast<AdSimulator*>(AdMediation::Current());
    if (!ads) return;
    DrawList2D& list = renderer->topmost();
    // This shared pointer keeps the font alive while the helpers use the raw one.
    std::shared_ptr<Font> font = Font::Default();
    for (const BannerView& banner : ads->banners()) {
        if (banner.onScreen()) DrawBanner(list, font.get(), banner);
    }
    // Drawn after the banners so that its nearly opaque backdrop covers them.
    AdOverlay overlay = ads->overlay();
    if (overlay.showing()) DrawOverlay(list, font.get(), overlay);
}

}  // namespace engine::platform
