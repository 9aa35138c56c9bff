/*
 * Passes platform contacts on to the player controller, whatever object made them, as the
 * collision argument is not read. A platform at y = 20 hands over 21.
 */
#include "game/level/CheckPointPlat.h"

#include "engine/scene/Reflect.h"
#include "game/level/LevelHooks.h"

namespace peckish {

ENGINE_COMPONENT(CheckPointPlat);

void CheckPointPlat::OnCollisionEnter(const engine::Collision&) {
    if (LevelPlayer* player = LevelHooks::Player())
        player->OnCollideToCheckPointPlat(transform()->position().y + 1);
}

void CheckPointPlat::OnCollisionStay(const engine::Collision&) {
    if (LevelPlayer* player = LevelHooks::Player()) player->ReduceYRot();
}

}  // namespace peckish
