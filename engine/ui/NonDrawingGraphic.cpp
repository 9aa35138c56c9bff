/*
 * Empties the mesh it is given, so the graphic draws nothing.
 */
#include "engine/ui/NonDrawingGraphic.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(NonDrawingGraphic);

void NonDrawingGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
}

}  // namespace engine
