#pragma once
// Debug lines in world space for the current world's cameras (the log console draws bounds with
// them): shown for `duration` seconds of game time, or for the next frame drawn when 0.

#include <glm/glm.hpp>

#include "engine/scene/Color.h"

namespace engine {

class DebugDraw {
public:
    static void Line(const glm::vec3& from, const glm::vec3& to, const Color& color = Color::White(),
                     float duration = 0, bool depthTest = true);
};

}  // namespace engine
