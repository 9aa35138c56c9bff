/*
 * Turns shapes, sprites and text into one shared vertex array, one index array and a list of draw
 * commands. The Add methods work out positions, ask Reserve for a command matching their texture
 * and the current clip rectangle, then append geometry. Reserve counts the indices in advance, so
 * exactly that many must follow or the count must be corrected afterwards. Neighbouring shapes
 * with the same texture and clip share a command, which keeps the order they were added in. Text
 * becomes textured quads taken from the font's atlas pages.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// Channels are clamped before packing, since a value past 255 would spill into the next byte.
// Opaque red packs to 0xFF0000FF, and a channel of 0.5 becomes 127.5, rounded to 128.
uint32_t PackColor(const Color& c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void DrawList2D::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_clipStack.clear();
}

// Each entry is already cut by the ones below it, so Reserve needs to look only at the top.
void DrawList2D::PushClipRect(const Rect& rect) {
    m_clipStack.push_back(m_clipStack.empty() ? rect : m_clipStack.back().Intersect(rect));
}

// A pop without a matching push is ignored.
void DrawList2D::PopClipRect() {
    if (!m_clipStack.empty()) m_clipStack.pop_back();
}

// Must run before the caller appends anything: a new command takes its first index from the
// current index count, and the returned base is the current vertex count.
uint32_t DrawList2D::Reserve(const Texture* texture, size_t vertexCount, size_t indexCount) {
    const bool clipped = !m_clipStack.empty();
    const Rect clip = clipped ? m_clipStack.back() : Rect{};
    // The rectangles are compared only when both commands are clipped; an unclipped command
    // carries just a default Rect.
    if (m_commands.empty() || m_commands.back().texture != texture || m_commands.back().clipped != clipped ||
        (clipped && !(m_commands.back().clip == clip))) {
        Command cmd;
        cmd.texture = texture;
        cmd.clip = clip;
        cmd.clipped = clipped;
        cmd.firstIndex = static_cast<uint32_t>(m_indices.size());
        m_commands.push_back(cmd);
    }
    m_commands.back().indexCount += static_cast<uint32_t>(indexCount);
    m_vertices.reserve(m_vertices.size() + vertexCount);
    m_indices.reserve(m_indices.size() + indexCount);
    return static_cast<uint32_t>(m_vertices.size());
}

// Takes its base from the vertex count, so Reserve must already have opened the command. Corners
// go bottom-left, bottom-right, top-right, top-left, split into triangles 0-1-2 and 0-2-3.
void DrawList2D::Quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t color) {
    const uint32_t base = static_cast<uint32_t>(m_vertices.size());
    m_vertices.push_back({min, uvMin, color});
    m_vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
    m_vertices.push_back({max, uvMax, color});
    m_vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList2D::AddRect(const Rect& rect, const Color& color) {
    if (rect.empty()) return;
    Reserve(nullptr, 4, 6);
    Quad(rect.min(), rect.max(), {0, 0}, {1, 1}, PackColor(color));
}

// Four strips that do not overlap, so a translucent colour is not blended twice in the corners. A
// 100 by 50 rect with thickness 2 gets two strips of 100 by 2 and two of 2 by 46.
void DrawList2D::AddRectOutline(const Rect& r, const Color& color, float t) {
    if (r.empty() || !(t > 0)) return;
    // Past half the shorter side, opposite strips would cross; at the limit they meet and fill the
    // rect.
    t = std::min({t, r.width * 0.5f, r.height * 0.5f});
    AddRect({r.x, r.y, r.width, t}, color);
    AddRect({r.x, r.yMax() - t, r.width, t}, color);
    AddRect({r.x, r.y + t, t, r.height - 2 * t}, color);
    AddRect({r.xMax() - t, r.y + t, t, r.height - 2 * t}, color);
}

// Walks the outline counter-clockwise from the right end of the top-right arc; the polygon's own
// edges join one arc to the next.
void DrawList2D::AddRoundedRect(const Rect& r, float radius, const Color& color) {
    if (r.empty()) return;
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius < 0.5f) return AddRect(r, color);
    // About one segment per two pixels of radius: radius 20 gives 10 segments per corner and 44
    // points in all, while radius 4 still gets 3.
    const int perCorner = std::clamp(static_cast<int>(radius / 2), 3, 16);
    std::vector<glm::vec2> points;
    const glm::vec2 centers[4] = {{r.xMax() - radius, r.yMax() - radius},
                                  {r.x + radius, r.yMax() - radius},
                                  {r.x + radius, r.y + radius},
                                  {r.xMax() - radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int k = 0; k <= perCorner; ++k) {
            float a = glm::half_pi<float>() * (corner + static_cast<float>(k) / perCorner);
            points.push_back(centers[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    AddConvexPolygon(points, color);
}

void DrawList2D::AddImage(const Rect& rect, const Texture* texture, const Rect& uv, const Color& color) {
    if (rect.empty()) return;
    Reserve(texture, 4, 6);
    Quad(rect.min(), rect.max(), uv.min(), uv.max(), PackColor(color));
}

// The border holds left, bottom, right and top in x, y, z and w. Without slicing or a border the
// sprite is one stretched quad.
void DrawList2D::AddSprite(const Rect& rect, const Sprite& sprite, const Color& color, bool sliced) {
    if (rect.empty()) return;
    const Rect uv = sprite.uvRect();
    if (!sliced || !sprite.hasBorder()) return AddImage(rect, sprite.texture(), uv, color);
    // Nine patches. The border shrinks evenly when the rect is smaller than the two borders.
    glm::vec4 b = sprite.border();
    // Left and right borders of 20 on a rect 30 wide are scaled by 0.75 to 15 each, which leaves
    // the middle column no width.
    float sx = b.x + b.z > rect.width ? rect.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > rect.height ? rect.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {rect.x, rect.x + b.x * sx, rect.xMax() - b.z * sx, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + b.y * sy, rect.yMax() - b.w * sy, rect.yMax()};
    // Texture units per sprite pixel. The uv cuts use the unscaled border, so a squeezed corner
    // still shows all of its picture.
    const glm::vec2 texel(uv.width / sprite.rect().width, uv.height / sprite.rect().height);
    const float us[4] = {uv.x, uv.x + b.x * texel.x, uv.xMax() - b.z * texel.x, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + b.y * texel.y, uv.yMax() - b.w * texel.y, uv.yMax()};
    const uint32_t c = PackColor(color);
    Reserve(sprite.texture(), 36, 54);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A side without a border, or a squeezed middle, gives a patch with no area.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        }
    }
    // Skipped patches reserved indices they did not use.
    m_commands.back().indexCount = static_cast<uint32_t>(m_indices.size()) - m_commands.back().firstIndex;
}

void DrawList2D::AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const Color& color) {
    const uint32_t base = Reserve(nullptr, 3, 3);
    const uint32_t col = PackColor(color);
    m_vertices.push_back({a, {0, 0}, col});
    m_vertices.push_back({b, {0, 0}, col});
    m_vertices.push_back({c, {0, 0}, col});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2});
}

// A fan around the first point, which covers the shape correctly only if it is convex. Five points
// give three triangles, so 9 indices.
void DrawList2D::AddConvexPolygon(std::span<const glm::vec2> points, const Color& color) {
    if (points.size() < 3) return;
    const uint32_t base = Reserve(nullptr, points.size(), (points.size() - 2) * 3);
    const uint32_t col = PackColor(color);
    for (const glm::vec2& p : points)
        m_vertices.push_back({p, {0, 0}, col});
    for (uint32_t i = 1; i + 1 < points.size(); ++i)
        m_indices.insert(m_indices.end(), {base, base + i, base + i + 1});
}

void DrawList2D::AddCircle(glm::vec2 center, float radius, const Color& color, int segments) {
    if (!(radius > 0)) return;
    // The automatic count follows the radius: 40 pixels give 30 segments. A given count of 1 or 2
    // draws nothing, as AddConvexPolygon needs three points.
    if (segments <= 0) segments = std::clamp(static_cast<int>(radius * 0.75f), 12, 96);
    std::vector<glm::vec2> points(segments);
    for (int i = 0; i < segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        points[i] = center + radius * glm::vec2(std::cos(a), std::sin(a));
    }
    AddConvexPolygon(points, color);
}

void DrawList2D::AddLine(glm::vec2 a, glm::vec2 b, const Color& color, float thickness) {
    glm::vec2 d = b - a;
    float len = glm::length(d);
    // Keeps a zero length out of the division below; the negated comparisons also reject NaN.
    if (!(len > 0) || !(thickness > 0)) return;
    // Half the thickness to either side, so the line is centred on a to b, with flat ends at both
    // points.
    glm::vec2 n = glm::vec2(-d.y, d.x) / len * (thickness * 0.5f);
    const glm::vec2 quad[4] = {a - n, b - n, b + n, a + n};
    AddConvexPolygon(quad, color);
}

void DrawList2D::AddMesh(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                         const Texture* texture) {
    if (vertices.empty() || indices.size() < 3) return;
    // Indices left over after the last full triangle are ignored: 8 count as 6.
    const size_t count = indices.size() - indices.size() % 3;
    const uint32_t base = Reserve(texture, vertices.size(), count);
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    size_t kept = 0;
    for (size_t i = 0; i < count; i += 3) {
        // An index past the vertices would read another shape's geometry: drop that triangle.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        m_indices.insert(m_indices.end(), {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
        kept += 3;
    }
    // Reserve counted every triangle; without taking the dropped ones back, the command would run
    // into the next shape's indices.
    m_commands.back().indexCount -= static_cast<uint32_t>(count - kept);
}

void DrawList2D::TextRun(Font& font, float size, glm::vec2 pen, std::string_view text, uint32_t color) {
    const int raster = Font::RasterSize(size);
    const float scale = size / static_cast<float>(raster);
    const bool exact = std::abs(scale - 1.0f) < 1e-4f;
    char32_t previous = 0;
    const float startX = pen.x;
    for (size_t i = 0; i < text.size();) {
        char32_t c = DecodeUtf8(text, i);
        if (c == '\n') {
            pen.x = startX;
            pen.y -= font.LineHeight(size);
            previous = 0;
            continue;
        }
        if (c == '\r') continue;
        if (previous) pen.x += font.Kerning(previous, c, size);
        const Glyph& g = font.GetGlyph(c, raster);
        // A glyph without a page draws nothing but still moves the pen.
        if (g.page >= 0) {
            glm::vec2 min = pen + g.offset * scale;
            // Glyphs drawn at their own size land on whole pixels, so they stay sharp.
            if (exact) min = glm::floor(min + 0.5f);
            glm::vec2 max = min + g.size * scale;
            // Glyphs of one run can lie on different atlas pages, so the command is chosen per
            // glyph.
            Reserve(font.pages()[g.page].get(), 4, 6);
            Quad(min, max, g.uv.min(), g.uv.max(), color);
        }
        pen.x += font.Advance(c, size);
        previous = c;
    }
}

void DrawList2D::AddText(Font& font, float size, glm::vec2 baseline, std::string_view text,
                         const Color& color) {
    if (!(size > 0) || text.empty()) return;
    TextRun(font, size, baseline, text, PackColor(color));
}

void DrawList2D::AddText(Font& font, const Rect& rect, std::string_view text, const TextStyle& style) {
    if (!(style.size > 0) || text.empty()) return;
    // A width of 0 turns wrapping off. The returned lines hold no newline, so each TextRun call
    // below stays on one baseline.
    const std::vector<TextLine> lines = font.WrapLines(text, style.size, style.wrap ? rect.width : 0);
    const float lineHeight = font.LineHeight(style.size);
    const float total = lineHeight * static_cast<float>(lines.size());
    float top = rect.yMax();
    // Text taller than the rect runs over both edges when centred, and over the top edge when
    // aligned to the bottom.
    if (style.verticalAlign == TextVerticalAlign::Middle) top = rect.center().y + total * 0.5f;
    if (style.verticalAlign == TextVerticalAlign::Bottom) top = rect.y + total;
    // The line box is ascent + descent + gap; put the gap's half above the ascent.
    const float gap = lineHeight - font.Ascent(style.size) - font.Descent(style.size);
    const uint32_t color = PackColor(style.color);
    // With line height 20, ascent 14 and descent 4, the gap is 2 and the first baseline lies 15
    // below the top.
    float y = top - gap * 0.5f - font.Ascent(style.size);
    for (const TextLine& line : lines) {
        float x = rect.x;
        if (style.align == TextAlign::Center) x = rect.center().x - line.width * 0.5f;
        if (style.align == TextAlign::Right) x = rect.xMax() - line.width;
        TextRun(font, style.size, {x, y}, text.substr(line.begin, line.end - line.begin), color);
        y -= lineHeight;
    }
}

}  // namespace engine
