/*
 * Collects one graphic's vertices and indices, and cuts the indices into consecutive parts, one
 * per texture run. SetTexture chooses the last part and AddTriangle lengthens it, so parts follow
 * drawing order.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::Clear() {
    vertices.clear();
    indices.clear();
    parts.clear();
    snapToPixels = false;
}

void VertexHelper::SetTexture(const Texture* texture) {
    if (!parts.empty() && parts.back().texture == texture) return;
    // A part still without triangles is retargeted, so choosing A and then B leaves no empty part
    // behind.
    if (!parts.empty() && parts.back().indexCount == 0) {
        parts.back().texture = texture;
        return;
    }
    parts.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
}

uint32_t VertexHelper::AddVert(const UIVertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void VertexHelper::AddVert(glm::vec2 position, const Color& color, glm::vec2 uv) {
    AddVert({position, uv, color});
}

void VertexHelper::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Triangles added before any SetTexture get an untextured part.
    if (parts.empty()) parts.push_back({nullptr, static_cast<uint32_t>(indices.size()), 0});
    indices.insert(indices.end(), {a, b, c});
    parts.back().indexCount += 3;
}

void VertexHelper::AddQuad(const Rect& r, const Rect& uv, const Color& color) {
    // Indices count from here: with 4 vertices present, the triangles are 4, 5, 6 and 4, 6, 7.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    AddVert({r.min(), uv.min(), color});
    AddVert({{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, color});
    AddVert({r.max(), uv.max(), color});
    AddVert({{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, color});
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

}  // namespace engine
