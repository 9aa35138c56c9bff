#pragma once
// Screen-space drawing for the UI layer: coloured and textured quads, sprites (simple or sliced),
// filled shapes and text, in pixels with the origin at the bottom-left, y up. The UI fills the
// renderer's overlay list each frame (Renderer::overlay()); it is drawn after the 3D scene, in the
// order the shapes were added, and emptied at the end of the frame.
//
// The list keeps raw pointers to the textures it draws: they must live until the frame is drawn
// (assets held by components and fonts do).

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/Color.h"

namespace engine {

class Texture;
class Sprite;
class Font;

// Position, texture coordinate and colour (RGBA bytes, red in the lowest byte).
struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    uint32_t color;
};

uint32_t PackColor(const Color& c);

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 16;  // em size in pixels
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;  // wrap at the rectangle's width
};

class DrawList2D {
public:
    // One draw: a run of indices sharing a texture and a clip rectangle.
    struct Command {
        const Texture* texture = nullptr;  // null: plain white
        Rect clip;                         // pixels, bottom-left origin
        bool clipped = false;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Clear();
    bool empty() const { return m_indices.empty(); }

    // Later shapes are cut to the rectangle (intersected with the current one) until the pop.
    void PushClipRect(const Rect& rect);
    void PopClipRect();

    void AddRect(const Rect& rect, const Color& color);
    void AddRectOutline(const Rect& rect, const Color& color, float thickness = 1);
    void AddRoundedRect(const Rect& rect, float radius, const Color& color);
    void AddImage(const Rect& rect, const Texture* texture, const Rect& uv = {0, 0, 1, 1},
                  const Color& color = Color::White());
    // The sprite stretched over the rect; with `sliced` and a border, the corners keep their size,
    // the edges stretch along one axis and the middle along both.
    void AddSprite(const Rect& rect, const Sprite& sprite, const Color& color = Color::White(),
                   bool sliced = false);
    void AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const Color& color);
    void AddCircle(glm::vec2 center, float radius, const Color& color, int segments = 0);
    // A convex polygon, points in either winding.
    void AddConvexPolygon(std::span<const glm::vec2> points, const Color& color);
    void AddLine(glm::vec2 a, glm::vec2 b, const Color& color, float thickness = 1);

    // One line of text from a baseline origin (no wrapping; '\n' starts a new line below).
    void AddText(Font& font, float size, glm::vec2 baseline, std::string_view text, const Color& color);
    // Text laid out inside a rectangle: wrapped at its width, aligned, not clipped.
    void AddText(Font& font, const Rect& rect, std::string_view text, const TextStyle& style);

    // Raw geometry: indices refer to `vertices` (mesh-modifier output, custom shapes).
    void AddMesh(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                 const Texture* texture);

    const std::vector<Vertex2D>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    const std::vector<Command>& commands() const { return m_commands; }

private:
    // Starts or extends the command for a texture; returns the index of the first new vertex.
    uint32_t Reserve(const Texture* texture, size_t vertexCount, size_t indexCount);
    void Quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t color);
    void TextRun(Font& font, float size, glm::vec2 pen, std::string_view text, uint32_t color);

    std::vector<Vertex2D> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Command> m_commands;
    std::vector<Rect> m_clipStack;
};

}  // namespace engine
