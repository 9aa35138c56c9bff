#pragma once
// The sprites the screens and the widget demo use, each drawn by code at two pixels a canvas unit
// (so 200 pixels per unit in its .sprite.json, and natural sizes in canvas units), with the border a
// sliced image keeps; and the world's textures under World/ (WorldTextures.h).

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "tools/uisprites/Painter.h"

namespace peckish::uisprites {

constexpr float kPixelsPerUnit = 2;

struct SpriteDef {
    std::string name;        // resource name under Image/ ("UI/04")
    glm::vec2 size{0.0f};    // canvas units
    glm::vec4 border{0.0f};  // left, bottom, right, top in canvas units; zero: not sliced
    // Draws into a painter of size × kPixelsPerUnit pixels; `u` is the pixels in a unit.
    std::function<void(Painter& p, float u)> draw;
};

const std::vector<SpriteDef>& Catalogue();

}  // namespace peckish::uisprites
