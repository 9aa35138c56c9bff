/*
 * Watches the ball each frame and opens the checkpoint for landing once the ball, in its running
 * state, has risen past it.
 */
#include "game/level/CheckPoint.h"

#include "engine/io/Log.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Reflect.h"
#include "game/level/LevelHooks.h"

namespace peckish {

ENGINE_COMPONENT(CheckPoint);

void CheckPoint::Start() {
    CPAnimator = GetComponent<engine::Animator>();
}

void CheckPoint::Update() {
    LevelPlayer* player = LevelHooks::Player();
    if (!player || player->GetBallState() != BallState::BallState_Run) return;
    // The margin is strict: with the checkpoint at y = 10, a player at 12 changes nothing and one
    // at 12.1 opens it.
    if (player->GetPlayerPosition().y - transform()->position().y <= 2) return;
    if (engine::Animator* anim = CPAnimator.get()) anim->SetTrigger("activate");
    if (engine::BoxCollider* collider = box.get()) collider->SetEnabled(true);
}

void CheckPoint::OnCollisionEnter(const engine::Collision& collision) {
    engine::Log::Info("cp was collide by " + collision.gameObject->name());
}

}  // namespace peckish
