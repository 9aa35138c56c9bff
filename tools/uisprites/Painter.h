#pragma once
// Anti-aliased drawing into a picture: shapes given by signed distances (pixels, negative inside)
// are composited over what is there with a paint that may vary across the picture. The picture's
// first row is its bottom one, y up, as the engine's images are.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Image.h"

namespace peckish::uisprites {

using engine::Color;

// Signed distance of a point to a shape, in pixels.
using Shape = std::function<float(glm::vec2)>;
// The colour to lay down at a point.
using Paint = std::function<Color(glm::vec2)>;

class Painter {
public:
    Painter(int width, int height);

    // Composites `shape` in `paint`, its edge spread over `softness` pixels (1: a crisp anti-aliased
    // edge; more: a soft shadow or glow). `opacity` scales the coverage.
    void Fill(const Shape& shape, const Paint& paint, float softness = 1, float opacity = 1);
    void Fill(const Shape& shape, const Color& color, float softness = 1, float opacity = 1);
    // Composites a whole picture over this one, its bottom-left corner at `at`; what falls outside
    // is left out.
    void Place(const engine::Image& picture, glm::ivec2 at);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const engine::Image& image() const { return m_image; }

private:
    engine::Image m_image;
};

// Shapes.
Shape Circle(glm::vec2 centre, float radius);
Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
Shape Ring(glm::vec2 centre, float radius, float halfThickness);
// A stroke along the points, `halfWidth` either side, with round ends and joins.
Shape Stroke(std::vector<glm::vec2> points, float halfWidth);
// A closed polygon (either winding).
Shape Polygon(std::vector<glm::vec2> points);
// A star of `points` tips between the two radii, the first tip straight up.
Shape Star(glm::vec2 centre, float outer, float inner, int points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Offset(Shape s, glm::vec2 by);

// Paints.
Color Hex(const char* rgb, float alpha = 1);
Color Mix(const Color& a, const Color& b, float t);
// From `bottom` at y0 to `top` at y1 (clamped).
Paint VerticalGradient(Color bottom, Color top, float y0, float y1);

}  // namespace peckish::uisprites
