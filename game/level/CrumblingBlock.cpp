/*
 * Runs a block through three states: armed once in Start, crumbled when the ball is high enough
 * above it, then removed by a timer. Update drives the last two, and the two flags make sure it
 * crumbles a block only once.
 */
#include "game/level/CrumblingBlock.h"

#include "engine/io/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/TowerLayout.h"

namespace peckish {

void CrumblingBlock::Start() {
    LevelMaker* maker = LevelMaker::Instance();
    if (!maker) return;
    LevelInfo info = maker->GetCurrentLevelInfo();
    // With a level height of 60, a block at 51 is armed (9 > 8) and one at 52 is not.
    isSelfDestruction = LevelTypeOf(info.LevelType) == LevelType::Crumbling &&
                        info.LevelHeight - transform()->position().y > ArmBelowTop;
}

bool CrumblingBlock::MayCrumble(const LevelPlayer&) const {
    return true;
}

void CrumblingBlock::Update() {
    if (isSelfDestruction && !isSelfDestroyed) {
        LevelPlayer* player = LevelHooks::Player();
        if (player && MayCrumble(*player) &&
            player->GetBallPosition().y - transform()->position().y > PhysicsTuning::CrumbleDistance)
            SelfDestruction();
    }
    // Tested after the crumbling step, so the timer already counts the frame in which the block
    // crumbles.
    if (isSelfDestroyed) {
        startDestroyTime += engine::Time::deltaTime();
        if (startDestroyTime > RemoveAfter) {
            // The player is released while the block object still exists.
            LevelHooks::ReleasePlayerFrom(gameObject());
            world()->Destroy(gameObject());
        }
    }
}

void CrumblingBlock::SelfDestruction() {
    // Set before the early return, so a block without fragments is still removed by the timer.
    isSelfDestroyed = true;
    engine::GameObject* frag = FragBase.get();
    engine::GameObject* whole = WholeBase.get();
    if (frag) frag->SetActive(true);
    if (whole) whole->SetActive(false);
    if (!frag) return;
    const glm::vec3 centre = whole ? whole->transform()->position() : transform()->position();
    for (engine::Transform* piece : frag->transform()->children()) {
        if (auto* body = piece->gameObject()->GetComponent<engine::Rigidbody>())
            body->AddExplosionForce(1.0f, centre, 2.0f, 0.0f);
    }
}

}  // namespace peckish
