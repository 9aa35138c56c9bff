#pragma once
// The HUD's hints for a newcomer, laid over the game as it plays:
//   "Tap to peck!"  above the bird while it flies, until the player has pecked once (the player data
//                   store remembers that across runs);
//   "Tap to open"   over the chest while it waits for a touch;
//   "+N"            beside the coin purse while the chest pays: it counts up with the coins coming
//                   out of the chest (the purse itself shows the new balance at once).
// The HUD steps it every frame while it shows and hands it the bus messages it needs.

#include <glm/glm.hpp>
#include <optional>

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace peckish {

class HudHints {
public:
    static constexpr float kCoinInterval = 0.2f;  // the chest lets out a coin every 0.2 seconds
    static constexpr float kPayoutLinger = 1.5f;  // the count stays this long after the last coin
    // Where a hint stands from the point it points at, in the HUD's units (540 x 960 at reference).
    static constexpr glm::vec2 kAboveBird{0, 64};
    static constexpr glm::vec2 kAboveChest{0, 84};

    // `view` is the HUD's view (the hints are its children, anchored at its middle); a hint that is
    // null is left out.
    void Attach(engine::RectTransform* view, engine::Text* peck, engine::Text* open, engine::Text* payout);
    // Shows, moves and hides the hints for this frame.
    void Step();
    // The chest paid `coins`: the count starts at the first coin.
    void OnPayout(int coins);
    // A level starts: a payout still counting goes.
    void OnLevelStart();
    void HideAll();

    // What the count shows `seconds` after the payout of `coins` started: the coins out so far.
    static int PayoutShown(int coins, float seconds);

private:
    // Puts `hint` at `offset` from the screen point, kept inside the view; hides it without a point.
    void Place(engine::Text* hint, const std::optional<glm::vec2>& screen, glm::vec2 offset);
    void StepPayout();

    engine::Ref<engine::RectTransform> m_view;
    engine::Ref<engine::Text> m_peck;
    engine::Ref<engine::Text> m_open;
    engine::Ref<engine::Text> m_payout;
    int m_payoutCoins = 0;    // the payout counting, 0 when none
    float m_payoutStart = 0;  // game clock when it started
    int m_payoutShown = 0;    // what the count shows now
};

}  // namespace peckish
