// Draws the render demo's sprite, a round bird on a badge, into the content root at build time.
//
//     renderdemo --out <content root>/Sprites

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"

namespace {

using engine::Color;

// Coverage of a shape given by its signed distance (negative inside), over one pixel.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Distance to a triangle (negative inside), for the beak.
float Triangle(float px, float py, const float* v) {
    float d = 1e9f;
    float s = 1;
    for (int i = 0, j = 2; i < 3; j = i++) {
        float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
        float wx = px - v[2 * i], wy = py - v[2 * i + 1];
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        bool c1 = py >= v[2 * i + 1], c2 = py<v[2 * j + 1], c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Color Over(const Color& under, const Color& top, float coverage) {
    float a = top.a * coverage;
    float outA = a + under.a * (1 - a);
    if (outA <= 0) return Color::Clear();
    auto mix = [&](float u, float t) { return (t * a + u * under.a * (1 - a)) / outA; };
    return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), outA};
}

engine::Image Badge(int size) {
    engine::Image image(size, size);
    const float s = static_cast<float>(size) / 128.0f;  // drawn on a 128-pixel grid
    const float beak[6] = {88 * s, 72 * s, 116 * s, 63 * s, 88 * s, 54 * s};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;  // y up: the image's first row is its bottom
            Color c = Color::Clear();
            // The badge: a deep blue disc with a light rim.
            c = Over(c, {0.96f, 0.97f, 1.0f, 1}, Cover(Circle(px, py, 64 * s, 64 * s, 62 * s)));
            const float shade = std::clamp(py / size, 0.0f, 1.0f);
            c = Over(c, {0.16f + 0.10f * shade, 0.32f + 0.14f * shade, 0.62f + 0.14f * shade, 1},
                     Cover(Circle(px, py, 64 * s, 64 * s, 56 * s)));
            // The bird: a round yellow body lit from the top-left, a beak, a wing and an eye.
            const float light = std::clamp(0.75f + (py - px) / (220 * s), 0.0f, 1.0f);
            c = Over(c, {1.0f, 0.78f * light + 0.12f, 0.16f, 1},
                     Cover(Circle(px, py, 60 * s, 60 * s, 34 * s)));
            c = Over(c, {0.95f, 0.45f, 0.10f, 1}, Cover(Triangle(px, py, beak)));
            c = Over(c, {0.93f, 0.62f, 0.12f, 1}, Cover(Circle(px, py, 50 * s, 50 * s, 14 * s)));
            c = Over(c, Color::White(), Cover(Circle(px, py, 76 * s, 74 * s, 10 * s)));
            c = Over(c, {0.08f, 0.08f, 0.12f, 1}, Cover(Circle(px, py, 79 * s, 74 * s, 5 * s)));
            c = Over(c, Color::White(), Cover(Circle(px, py, 80.5f * s, 76 * s, 1.6f * s)));
            image.SetPixel(x, y, c);
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    if (out.empty()) {
        std::fprintf(stderr, "usage: renderdemo --out <folder>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::string error;
    if (!Badge(128).SavePng(out / "RenderDemoBadge.png", &error)) {
        std::fprintf(stderr, "renderdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
