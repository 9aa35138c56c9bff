/*
 * Registers the invisible tap-catching graphic as a component with the engine's reflection.
 */
#include "game/ui/EmptyForRaycast.h"

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(EmptyForRaycast);

}  // namespace peckish
