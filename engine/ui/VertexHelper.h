#pragma once
// The mesh of one UI graphic while it is built: vertices in the object's local space (canvas units,
// origin at the pivot) with texture coordinates and colours, triangles, and the texture each run of
// triangles samples. A graphic fills it (Graphic::OnPopulateMesh) and the mesh modifiers on its
// object then rewrite it (a shadow, an outline, a gradient) before it is drawn.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/Color.h"

namespace engine {

class Texture;

struct UIVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

class VertexHelper {
public:
    // A run of triangles (indices firstIndex .. firstIndex + indexCount) sampling one texture; null
    // samples plain white.
    struct Part {
        const Texture* texture = nullptr;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Part> parts;

    // What the graphic is filling (set by the UI before it asks): its rectangle in local space and the
    // pixels per canvas unit it will be drawn at.
    Rect rect;
    float pixelsPerUnit = 1;
    // Set by a graphic whose vertices should land on whole pixels when drawn unrotated (text).
    bool snapToPixels = false;

    void Clear();
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    bool empty() const { return indices.empty(); }

    // Later triangles sample this texture.
    void SetTexture(const Texture* texture);
    uint32_t AddVert(const UIVertex& v);
    void AddVert(glm::vec2 position, const Color& color, glm::vec2 uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // An axis-aligned quad with its texture coordinates.
    void AddQuad(const Rect& r, const Rect& uv, const Color& color);

    // Copies the whole mesh (vertices, triangles and parts) once more, below the original, moved by
    // `offset` and with each copied vertex's colour given by `recolor(original)`. Shadows and outlines.
    template <class F>
    void AddCopyBelow(glm::vec2 offset, F&& recolor);
};

template <class F>
void VertexHelper::AddCopyBelow(glm::vec2 offset, F&& recolor) {
    const uint32_t n = static_cast<uint32_t>(vertices.size());
    const size_t indexCount = indices.size();
    vertices.reserve(n * 2);
    for (uint32_t i = 0; i < n; ++i) {
        UIVertex v = vertices[i];
        v.position += offset;
        v.color = recolor(v.color);
        vertices.push_back(v);
    }
    // The copy's triangles go first so that it is drawn underneath.
    std::vector<uint32_t> copied;
    copied.reserve(indexCount * 2);
    for (size_t i = 0; i < indexCount; ++i)
        copied.push_back(indices[i] + n);
    copied.insert(copied.end(), indices.begin(), indices.end());
    indices.swap(copied);
    const size_t partCount = parts.size();
    std::vector<Part> newParts;
    newParts.reserve(partCount * 2);
    for (size_t i = 0; i < partCount; ++i)
        newParts.push_back(parts[i]);
    for (size_t i = 0; i < partCount; ++i) {
        Part p = parts[i];
        p.firstIndex += static_cast<uint32_t>(indexCount);
        newParts.push_back(p);
    }
    parts.swap(newParts);
}

}  // namespace engine
