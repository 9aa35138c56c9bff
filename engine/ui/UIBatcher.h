#pragma once
// Collects the meshes of a frame's UI graphics on screen, in draw order, and writes them to a draw
// list with as few draw calls as the picture allows: a graphic may move ahead of the ones drawn
// before it when it overlaps none of those that sample another texture (or clip differently), so
// the graphics sharing a texture merge into one call while the result on screen stays the same as
// drawing them one by one.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/Rect.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// A 2D affine map from a graphic's local space to screen pixels: x' = a·x + b·y + t.
struct ScreenMap {
    glm::vec2 a{1, 0};
    glm::vec2 b{0, 1};
    glm::vec2 t{0, 0};
    glm::vec2 operator()(glm::vec2 p) const { return a * p.x + b * p.y + t; }
};

class UIBatcher {
public:
    void Clear();
    // Adds a built mesh as `map` places it, its colours multiplied by `tint`, cut to `clip` when
    // `clipped`. Meshes wholly outside the clip are dropped.
    void Add(const VertexHelper& vh, const ScreenMap& map, const Color& tint, bool clipped, const Rect& clip);
    // Writes everything added, in batched order.
    void Flush(DrawList2D& out);

    size_t itemCount() const { return m_items.size(); }

private:
    struct Item {
        const Texture* texture = nullptr;
        bool clipped = false;
        Rect clip;
        Rect bounds;
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;  // indices relative to firstVertex
        int key = 0;
        int layer = 0;
    };

    std::vector<Vertex2D> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Item> m_items;
    std::vector<Item> m_sorted;
};

}  // namespace engine
