/*
 * Registers the component, which adds no members of its own.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(GraphicRaycaster);

}  // namespace engine
