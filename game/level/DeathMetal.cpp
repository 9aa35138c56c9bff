/*
 * Registers the dead-zone marker with the engine and adds no logic.
 */
#include "game/level/DeathMetal.h"

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(DeathMetal);

}  // namespace peckish
