/*
 * Steps three HUD hints from the game's state each frame. Two follow a point on the screen, the
 * bird or the chest: Step picks the point, or none when the hint isn't due, and Place moves or
 * hides the text. The third counts a payout against the game clock, starting at OnPayout and
 * ending by itself, at a level start or when everything is hidden.
 */
#include "game/ui/HudHints.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/io/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/progress/PlayerData.h"
#include "game/ui/ScreenHooks.h"
#include "game/ui/UIManager.h"

namespace peckish {

namespace {

constexpr float kPopScale = 1.3f;  // each new coin of the count swells it for a moment
constexpr float kPopSeconds = 0.15f;
constexpr float kMargin = 8;  // a hint keeps this far inside the screen's edges

void Show(engine::Text* text, bool shown) {
    if (text && text->gameObject()->activeSelf() != shown) text->gameObject()->SetActive(shown);
}

}  // namespace

void HudHints::Attach(engine::RectTransform* view, engine::Text* peck, engine::Text* open,
                      engine::Text* payout) {
    m_view = view;
    m_peck = peck;
    m_open = open;
    m_payout = payout;
}

// With 5 coins at 0.5 s, 0.5 / 0.2 = 2.5 gives 2; at 3 s the quotient is 15 and the cap holds it
// at 5.
int HudHints::PayoutShown(int coins, float seconds) {
    if (coins <= 0 || seconds < kCoinInterval) return 0;
    // A little slack, so that the coin due at this very frame counts in it.
    return std::min(coins, static_cast<int>(std::floor(seconds / kCoinInterval + 1e-3f)));
}

void HudHints::Step() {
    const std::optional<BallState> state = ScreenHooks::PlayerState();
    const bool flying = state == BallState::BallState_Run;
    const PlayerData* data = PlayerData::Registered();
    const bool newcomer = data && !data->IsPeckLearned();
    Place(m_peck.get(), flying && newcomer ? ScreenHooks::BirdOnScreen() : std::nullopt, kAboveBird);
    const bool waiting = state == BallState::BallState_GetBonus;
    Place(m_open.get(), waiting ? ScreenHooks::ChestOnScreen() : std::nullopt, kAboveChest);
    StepPayout();
}

void HudHints::Place(engine::Text* hint, const std::optional<glm::vec2>& screen, glm::vec2 offset) {
    engine::RectTransform* view = m_view.get();
    engine::RectTransform* rect = hint ? hint->rectTransform() : nullptr;
    glm::vec2 local(0.0f);
    if (!screen || !view || !rect ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *view, *screen, UIManager::Instance().UICamera(), local)) {
        Show(hint, false);
        return;
    }
    // The hint stands at `offset` from the point, whole on the screen.
    const engine::Rect area = view->rect();
    const glm::vec2 half = rect->size() * 0.5f;
    // The converted point is relative to the view's pivot, while the hint is anchored at the
    // view's middle, hence the centre is subtracted.
    glm::vec2 at = local + offset - area.center();
    // A 200-wide hint in a 540-wide view may move 270 - 100 - 8 = 162 either way. A hint too big
    // for the view gets 0 and stays centred.
    const glm::vec2 room = glm::max(area.size() * 0.5f - half - kMargin, glm::vec2(0.0f));
    at = glm::clamp(at, -room, room);
    rect->SetAnchoredPosition(at);
    Show(hint, true);
}

void HudHints::OnPayout(int coins) {
    m_payoutCoins = std::max(0, coins);
    m_payoutStart = engine::Time::time();
    m_payoutShown = 0;
    Show(m_payout.get(), false);
}

void HudHints::StepPayout() {
    engine::Text* text = m_payout.get();
    if (!text || m_payoutCoins <= 0) return;
    const float elapsed = engine::Time::time() - m_payoutStart;
    // Five coins last 5 * 0.2 + 1.5 = 2.5 seconds.
    const float end = static_cast<float>(m_payoutCoins) * kCoinInterval + kPayoutLinger;
    if (elapsed >= end) {
        m_payoutCoins = 0;
        Show(text, false);
        return;
    }
    const int shown = PayoutShown(m_payoutCoins, elapsed);
    // Continuing only on a change gives one pop per coin, and "+0" never appears because the count
    // starts at 0.
    if (shown == m_payoutShown) return;
    m_payoutShown = shown;
    text->text = "+" + std::to_string(shown);
    Show(text, true);
    engine::Transform* t = text->transform();
    // A pop still running would fight the new one over the scale.
    engine::Tweens::Kill(t);
    t->SetLocalScale(glm::vec3(kPopScale));
    engine::Tweens::Scale(t, 1.0f, kPopSeconds);
}

void HudHints::OnLevelStart() {
    m_payoutCoins = 0;
    Show(m_payout.get(), false);
}

void HudHints::HideAll() {
    Show(m_peck.get(), false);
    Show(m_open.get(), false);
    OnLevelStart();
}

}  // namespace peckish
