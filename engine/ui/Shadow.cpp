/*
 * Adds a shifted, recoloured copy of a graphic's mesh beneath it, skipping empty meshes.
 */
#include "engine/ui/Shadow.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(Shadow);

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (vh.empty()) return;
    vh.AddCopyBelow(effectDistance, [this](const Color& original) { return ShadowColor(original); });
}

}  // namespace engine
