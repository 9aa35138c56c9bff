/*
 * Turns a contact with the ball into a lost level by calling OnGameFail on the current player,
 * which ignores the call when it is already dead.
 */
#include "game/level/floor.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Reflect.h"
#include "game/level/LevelHooks.h"

namespace peckish {

ENGINE_COMPONENT(floor);

void floor::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject;
    if (!other || other->layer() != engine::Layers::Default || other->name() != "Sphere") return;
    if (LevelPlayer* player = LevelHooks::Player()) player->OnGameFail();
}

}  // namespace peckish
