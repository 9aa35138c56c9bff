#pragma once
// Rendering a world offscreen for tests: the frame comes back as an Image and is also written under
// the build tree (render-tests/NAME.png) for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderScreenshot.h"
#include "engine/scene/World.h"

namespace peckish::test {

inline std::filesystem::path RenderOutput(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PECKISH_BINARY_DIR) / "render-tests";
    std::filesystem::create_directories(dir);
    return dir / (name + ".png");
}

inline std::optional<engine::Image> RenderFrames(engine::World& world, int frames, const std::string& name,
                                                 const engine::ScreenshotOptions& options = {}) {
    const std::filesystem::path file = RenderOutput(name);
    std::string error;
    if (!engine::RenderScreenshot(world, frames, file.string(), &error, options)) {
        ADD_FAILURE() << "rendering failed: " << error;
        return std::nullopt;
    }
    std::optional<engine::Image> image = engine::Image::LoadFile(file, &error);
    if (!image) ADD_FAILURE() << error;
    return image;
}

// A pixel counted from the top-left corner, as a person reads a screenshot.
inline engine::Color PixelFromTop(const engine::Image& image, int x, int yFromTop) {
    return image.GetPixel(x, image.height() - 1 - yFromTop);
}

inline float ColorDistance(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace peckish::test
