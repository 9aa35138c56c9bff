/*
 * Registers the row group; its layout comes from the base class.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(HorizontalLayoutGroup);

}  // namespace engine
