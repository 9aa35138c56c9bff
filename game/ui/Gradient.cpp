/*
 * Recolours a mesh in two passes: the first finds its lowest and highest vertex, the second blends
 * between the two colours by height.
 */
#include "game/ui/Gradient.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(Gradient);

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
    if (vh.vertices.empty()) return;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (const engine::UIVertex& v : vh.vertices) {
        lowest = std::min(lowest, v.position.y);
        highest = std::max(highest, v.position.y);
    }
    const float height = highest - lowest;
    for (engine::UIVertex& v : vh.vertices) {
        // With vertices from 0 to 40, one at 10 gets t = 0.25, a quarter of the way to topColor.
        // The blend replaces the vertex's own colour, alpha included.
        const float t = height > 0 ? std::clamp((v.position.y - lowest) / height, 0.0f, 1.0f) : 1.0f;
        auto mix = [t](float a, float b) { return a + (b - a) * t; };
        v.color = {mix(bottomColor.r, topColor.r), mix(bottomColor.g, topColor.g),
                   mix(bottomColor.b, topColor.b), mix(bottomColor.a, topColor.a)};
    }
}

}  // namespace peckish
