/*
 * Passes CommonData to the engine's component macro; its hooks do nothing.
 */
#include "game/core/CommonData.h"

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(CommonData);

}  // namespace peckish
