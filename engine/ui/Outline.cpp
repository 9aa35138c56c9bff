/*
 * Replaces a graphic's mesh by one five times as big. The copies are built in new lists and
 * swapped in at the end, because the old lists are read throughout.
 */
#include "engine/ui/Outline.h"

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(Outline);

void Outline::ModifyMesh(VertexHelper& vh) {
    if (vh.empty()) return;
    const glm::vec2 d = effectDistance;
    const glm::vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    const uint32_t n = static_cast<uint32_t>(vh.vertices.size());
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<VertexHelper::Part> parts;
    vertices.reserve(n * 5);
    indices.reserve(vh.indices.size() * 5);
    // Four copies underneath, then the graphic itself on top.
    for (int copy = 0; copy <= 4; ++copy) {
        // Shifts each copy's indices to its own vertices: with n = 4, index 3 becomes 11 in copy
        // 2.
        const uint32_t base = static_cast<uint32_t>(copy) * n;
        for (const UIVertex& v : vh.vertices) {
            if (copy == 4) {
                vertices.push_back(v);
            } else {
                vertices.push_back({v.position + offsets[copy], v.uv, ShadowColor(v.color)});
            }
        }
        for (const VertexHelper::Part& p : vh.parts) {
            // The part starts at the new list's present length, so it has to be recorded before
            // its indices are added.
            parts.push_back({p.texture, static_cast<uint32_t>(indices.size()), p.indexCount});
            for (uint32_t i = p.firstIndex; i < p.firstIndex + p.indexCount; ++i)
                indices.push_back(vh.indices[i] + base);
        }
    }
    vh.vertices.swap(vertices);
    vh.indices.swap(indices);
    vh.parts.swap(parts);
}

}  // namespace engine
