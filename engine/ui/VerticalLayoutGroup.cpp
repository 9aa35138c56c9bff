/*
 * Holds only the component macro; the layout itself is inherited.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(VerticalLayoutGroup);

}  // namespace engine
