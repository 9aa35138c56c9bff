/*
 * Applies the engine's component macro to RectMask2D, which adds no members.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(RectMask2D);

}  // namespace engine
