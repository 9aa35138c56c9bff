/*
 * Passes the body's collision and trigger events straight to the matching handlers of the player
 * controller, and drops them when no player is set.
 */
#include "game/player/PlayerContactRelay.h"

#include "engine/scene/Reflect.h"
#include "game/player/PlayerControll.h"

namespace peckish {

ENGINE_COMPONENT(PlayerContactRelay);

void PlayerContactRelay::OnCollisionEnter(const engine::Collision& collision) {
    if (PlayerControll* p = player.get()) p->OnBodyCollisionEnter(collision);
}

void PlayerContactRelay::OnTriggerEnter(engine::Collider* other) {
    if (PlayerControll* p = player.get()) p->OnBodyTriggerEnter(other);
}

}  // namespace peckish
