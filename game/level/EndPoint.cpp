/*
 * Decides whether a trigger contact wins the level and, if so, sets off the ending. The contact
 * must come from the ball's own body while the ball is in its running state.
 */
#include "game/level/EndPoint.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Reflect.h"
#include "game/core/MessageCenter.h"
#include "game/core/MessageID.h"
#include "game/level/LevelHooks.h"
#include "game/services/SoundManager.h"

namespace peckish {

ENGINE_COMPONENT(EndPoint);

void EndPoint::OnTriggerEnter(engine::Collider* other) {
    engine::Log::Info("end point trigger by " + other->gameObject()->name());
    LevelPlayer* player = LevelHooks::Player();
    // Fragments, coins or a falling block in the ring are not the player arriving.
    if (!player || !player->GetBallBody() || other->attachedRigidbody() != player->GetBallBody()) return;
    BallState state = player->GetBallState();
    // Nothing is changed on this path, so a later entry in the right state can still win.
    if (state != BallState::BallState_Run) {
        engine::Log::Info(std::string("not pass, state is  ") + BallStateName(state));
        return;
    }
    if (engine::Animator* anim = EndAnim.get()) anim->SetTrigger("win");
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("victory", 1, 1);
    if (engine::ParticleSystem* ps = EndPS.get()) {
        ps->Stop();
        ps->Play();
    }
    // The player's finish begins before the message goes out, so receivers run when it has already
    // been started.
    player->EndGameShow();
    MessageCenter::Instance().SendNotification(MessageID::GAME_LEVEL_GOT_ENDING, {});
}

}  // namespace peckish
