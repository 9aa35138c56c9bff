/*
 * Gathers transformed meshes into shared vertex and index arrays, with one item for each run of
 * triangles of one texture. Add places, tints and clips; Flush gives every item a key for its
 * texture and clip and a layer for its depth, then sorts by both so that items with equal keys
 * come out next to each other. Flush leaves the collected items in place, so Clear must come
 * before the next set is added.
 */
#include "engine/ui/UIBatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace engine {

namespace {

// Beyond this many meshes the reordering (quadratic in the count) is skipped.
constexpr size_t kMaxReordered = 4096;

// The comparisons are strict, so rectangles that merely share an edge don't overlap and may share
// a layer.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// PackColor's bytes, without its library rounding call (colours here are never negative).
uint32_t Pack(const Color& c) {
    // Adding 0.5 before the cut rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

bool SameKey(const Texture* ta, bool ca, const Rect& ra, const Texture* tb, bool cb, const Rect& rb) {
    // Clip rectangles are compared only when both items are clipped, since an unclipped item's
    // rectangle has no effect.
    return ta == tb && ca == cb && (!ca || ra == rb);
}

}  // namespace

void UIBatcher::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_items.clear();
}

void UIBatcher::Add(const VertexHelper& vh, const ScreenMap& map, const Color& tint, bool clipped,
                    const Rect& clip) {
    if (vh.empty() || vh.vertices.empty()) return;
    if (clipped && clip.empty()) return;
    ScreenMap m = map;
    // Unrotated and at the scale it was built for, text lands on whole pixels.
    if (vh.snapToPixels && std::abs(m.a.y) < 1e-4f && std::abs(m.b.x) < 1e-4f &&
        std::abs(m.a.x - vh.pixelsPerUnit) < 1e-3f && std::abs(m.b.y - vh.pixelsPerUnit) < 1e-3f) {
        // The mesh was already laid out on whole pixels at this scale, so rounding the translation
        // alone keeps its glyphs on them.
        m.t = glm::floor(m.t + 0.5f);
    }
    const uint32_t first = static_cast<uint32_t>(m_vertices.size());
    // The bounds start inside out, so the first vertex sets both corners.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const UIVertex& v : vh.vertices) {
        const glm::vec2 p = m(v.position);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        const Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        m_vertices.push_back({p, v.uv, Pack(c)});
    }
    Rect bounds = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    if (clipped) {
        bounds = bounds.Intersect(clip);
        if (bounds.width <= 0 || bounds.height <= 0) {
            // Takes back the vertices just pushed. No item or index refers to them yet, so nothing
            // else needs undoing.
            m_vertices.resize(first);
            return;
        }
    }
    const uint32_t count = static_cast<uint32_t>(vh.vertices.size());
    // One item per run of triangles that share a texture (consecutive parts with one texture merge).
    for (size_t i = 0; i < vh.parts.size(); ++i) {
        const VertexHelper::Part& part = vh.parts[i];
        if (part.indexCount == 0) continue;
        // Indices count from firstVertex, so only parts of the same mesh may join, and only when
        // their indices follow on directly.
        if (!m_items.empty() && m_items.back().firstVertex == first &&
            m_items.back().texture == part.texture &&
            m_items.back().firstIndex + m_items.back().indexCount == m_indices.size()) {
            // Extends the previous part of the same mesh.
        } else {
            Item item;
            item.texture = part.texture;
            item.clipped = clipped;
            item.clip = clip;
            item.bounds = bounds;
            item.firstVertex = first;
            item.vertexCount = count;
            item.firstIndex = static_cast<uint32_t>(m_indices.size());
            m_items.push_back(item);
        }
        for (uint32_t k = part.firstIndex; k < part.firstIndex + part.indexCount && k < vh.indices.size();
             ++k) {
            m_indices.push_back(vh.indices[k]);
            ++m_items.back().indexCount;
        }
    }
}

void UIBatcher::Flush(DrawList2D& out) {
    const size_t n = m_items.size();
    // Keys in the order they first appear, so that equal layers keep a stable, predictable order.
    std::vector<const Item*> keys;
    // The key list points into m_items, which doesn't grow during this loop, so the pointers stay
    // valid.
    for (Item& item : m_items) {
        int key = -1;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (SameKey(keys[k]->texture, keys[k]->clipped, keys[k]->clip, item.texture, item.clipped,
                        item.clip)) {
                key = static_cast<int>(k);
                break;
            }
        }
        if (key < 0) {
            key = static_cast<int>(keys.size());
            keys.push_back(&item);
        }
        item.key = key;
    }
    if (n <= kMaxReordered) {
        for (size_t i = 0; i < n; ++i) {
            int layer = 0;
            // An item goes one layer above an overlapped earlier item with another key, but may
            // share the layer of one with the same key. If B overlaps A with another texture, and
            // C has A's texture and touches neither, the layers are 0, 1, 0 and the order is A, C,
            // B.
            for (size_t j = 0; j < i; ++j) {
                if (!Overlap(m_items[i].bounds, m_items[j].bounds)) continue;
                layer = std::max(layer, m_items[j].layer + (m_items[j].key == m_items[i].key ? 0 : 1));
            }
            m_items[i].layer = layer;
        }
    } else {
        // Each item gets its own layer, so the sort keeps the order in which they were added.
        for (size_t i = 0; i < n; ++i)
            m_items[i].layer = static_cast<int>(i);
    }
    m_sorted = m_items;
    // Overlapping items with the same layer and key must keep their added order, which needs a
    // stable sort.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const Item& a, const Item& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.key < b.key;
    });
    for (const Item& item : m_sorted) {
        if (item.clipped) out.PushClipRect(item.clip);
        out.AddMesh(std::span<const Vertex2D>(m_vertices.data() + item.firstVertex, item.vertexCount),
                    std::span<const uint32_t>(m_indices.data() + item.firstIndex, item.indexCount),
                    item.texture);
        if (item.clipped) out.PopClipRect();
    }
}

}  // namespace engine
