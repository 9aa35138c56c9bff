/*
 * Draws by testing each pixel against a distance function. Shapes and paints are closures that
 * hold copies of their arguments, so they can be combined and kept after the originals are gone.
 * Painter::Fill asks the shape for a distance at each pixel centre, turns it into coverage and
 * blends the paint in through Over. The picture starts clear and each Fill or Place lands on top
 * of the earlier ones, so the order of calls sets the layering.
 */
#include "tools/uisprites/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace peckish::uisprites {

namespace {

// `top` over `under` with coverage, straight alpha.
Color Over(const Color& under, const Color& top, float coverage) {
    // Half-covered opaque white on a clear pixel gives outA = 0.5, and dividing by outA in mix
    // keeps the colour pure white instead of tinting it with the clear pixel. A result without
    // alpha returns early, since that division would be by zero.
    const float a = top.a * coverage;
    const float outA = a + under.a * (1 - a);
    if (outA <= 0) return Color::Clear();
    auto mix = [&](float u, float t) { return (t * a + u * under.a * (1 - a)) / outA; };
    return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), outA};
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the two ends, which is what rounds the ends of a
    // stroke. Equal points leave no length to divide by, so t is then 0.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

Painter::Painter(int width, int height) : m_image(width, height) {
    m_image.Fill(Color::Clear());
}

void Painter::Place(const engine::Image& picture, glm::ivec2 at) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const glm::ivec2 p = at + glm::ivec2(x, y);
            if (p.x < 0 || p.y < 0 || p.x >= width() || p.y >= height()) continue;
            m_image.SetPixel(p.x, p.y, Over(m_image.GetPixel(p.x, p.y), picture.GetPixel(x, y), 1));
        }
    }
}

void Painter::Fill(const Shape& shape, const Paint& paint, float softness, float opacity) {
    const float soft = std::max(softness, 1e-3f);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            const float d = shape(p);
            // With soft = 1, a pixel centre half a pixel inside (d = -0.5) is fully covered, one
            // on the edge gets 0.5 and one half a pixel outside gets 0.
            const float coverage = std::clamp(0.5f - d / soft, 0.0f, 1.0f) * opacity;
            if (coverage <= 0) continue;
            m_image.SetPixel(x, y, Over(m_image.GetPixel(x, y), paint(p), coverage));
        }
    }
}

void Painter::Fill(const Shape& shape, const Color& color, float softness, float opacity) {
    Fill(
        shape, [color](glm::vec2) { return color; }, softness, opacity);
}

Shape Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape Ring(glm::vec2 centre, float radius, float halfThickness) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - halfThickness; };
}

Shape Stroke(std::vector<glm::vec2> points, float halfWidth) {
    return [points = std::move(points), halfWidth](glm::vec2 p) {
        float d = std::numeric_limits<float>::max();
        // Fewer than two points make no segment: d stays at its maximum and nothing is drawn.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
        return d - halfWidth;
    };
}

Shape Polygon(std::vector<glm::vec2> points) {
    return [points = std::move(points)](glm::vec2 p) {
        float d = std::numeric_limits<float>::max();
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const glm::vec2 a = points[i], b = points[j];
            d = std::min(d, SegmentDistance(p, a, b));
            // Counts the edges crossed by a ray to the right; an odd count means inside. Comparing
            // both ends with the same strict test counts a shared corner once and skips level
            // edges, so b.y - a.y is not zero in the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape Star(glm::vec2 centre, float outer, float inner, int points) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float a =
            glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return Polygon(std::move(corners));
}

Shape Union(Shape a, Shape b) {
    return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
    return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Shape Offset(Shape s, glm::vec2 by) {
    return [=](glm::vec2 p) { return s(p - by); };
}

Color Hex(const char* rgb, float alpha) {
    const char* h = rgb[0] == '#' ? rgb + 1 : rgb;
    const unsigned long v = std::strtoul(h, nullptr, 16);
    return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
            static_cast<float>(v & 0xFF) / 255.0f, alpha};
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Paint VerticalGradient(Color bottom, Color top, float y0, float y1) {
    return [=](glm::vec2 p) {
        const float t = y1 != y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return Mix(bottom, top, t);
    };
}

}  // namespace peckish::uisprites
