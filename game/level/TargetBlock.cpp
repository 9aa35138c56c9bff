/*
 * A crumbling block that also releases a target body when it goes.
 */
#include "game/level/TargetBlock.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflect.h"
#include "game/level/LevelPlayer.h"

namespace peckish {

ENGINE_COMPONENT(TargetBlock);

void TargetBlock::Start() {
    CrumblingBlock::Start();
    isSelfDestroyed = false;
}

// Outside the Run state the block stays, however far the ball has climbed.
bool TargetBlock::MayCrumble(const LevelPlayer& player) const {
    return player.GetBallState() == BallState::BallState_Run;
}

void TargetBlock::SelfDestruction() {
    CrumblingBlock::SelfDestruction();
    if (engine::GameObject* target = Target.get()) {
        // No longer kinematic, the body is moved by gravity and contacts.
        if (auto* body = target->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
    }
}

}  // namespace peckish
