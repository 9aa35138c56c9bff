/*
 * Makes Metal a component; its crumbling is all inherited from CrumblingBlock.
 */
#include "game/level/Metal.h"

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(Metal);

}  // namespace peckish
