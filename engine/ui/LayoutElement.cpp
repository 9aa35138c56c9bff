/*
 * Applies the engine's component macro to LayoutElement, whose methods are all inline.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(LayoutElement);

}  // namespace engine
