/*
 * Start arms the branch once from the current level's type, and without a level maker it stays
 * unarmed. Update then waits for the ball to get far enough above, calls Fall, and from that same
 * frame on counts the time to removal.
 */
#include "game/level/branch.h"

#include "engine/io/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"
#include "game/level/CrumblingBlock.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/TowerLayout.h"

namespace peckish {

ENGINE_COMPONENT(branch);

void branch::Start() {
    LevelMaker* maker = LevelMaker::Instance();
    isSelfDestruction = maker && LevelTypeOf(maker->GetCurrentLevelInfo().LevelType) == LevelType::Crumbling;
}

void branch::Update() {
    if (isSelfDestruction && !isSelfDestroyed) {
        LevelPlayer* player = LevelHooks::Player();
        if (player && player->GetBallState() == BallState::BallState_Run &&
            player->GetBallPosition().y - transform()->position().y > PhysicsTuning::CrumbleDistance)
            Fall();
    }
    if (isSelfDestroyed) {
        startDestroyTime += engine::Time::deltaTime();
        if (startDestroyTime > CrumblingBlock::RemoveAfter) world()->Destroy(gameObject());
    }
}

void branch::Fall() {
    isSelfDestroyed = true;
    transform()->SetParent(nullptr, true);
    auto* body = GetComponent<engine::Rigidbody>();
    // The flag is already set, so a branch without a body is still removed on time.
    if (!body) return;
    // The side decides the signs: a branch at x = 2.5 gets +0.05 and a spin of -20.
    const bool right = transform()->position().x > 0.1f;
    body->AddForce({right ? 0.05f : -0.05f, 0.0f, 0.0f}, engine::ForceMode::VelocityChange);
    body->SetAngularVelocity({0.0f, 0.0f, right ? -20.0f : 20.0f});
    body->SetIsKinematic(false);
}

}  // namespace peckish
