/*
 * Polls the ball state on each Update until the bonus payout shows, then triggers the animator
 * once.
 */
#include "game/level/TreasureChest.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Reflect.h"
#include "game/level/LevelHooks.h"

namespace peckish {

ENGINE_COMPONENT(TreasureChest);

void TreasureChest::Update() {
    if (m_opened) return;
    LevelPlayer* player = LevelHooks::Player();
    if (!player || player->GetBallState() != BallState::BallState_ShowBonusCoin) return;
    // Set even without an animator, so the polling ends here either way.
    m_opened = true;
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger("open");
}

}  // namespace peckish
