#pragma once
// Collider dimensions as the physics engine can take them: a zero, negative, huge or missing size
// (a coin scaled to nothing by a tween, a damaged template) becomes the nearest sane one.

#include <algorithm>
#include <glm/glm.hpp>

namespace engine {

class ShapeSize {
public:
    static constexpr float Min = 1e-4f;
    static constexpr float Max = 1e5f;

    static float Clamp(float size) { return size > Min ? std::min(size, Max) : Min; }
    static glm::vec3 Clamp(const glm::vec3& size) { return {Clamp(size.x), Clamp(size.y), Clamp(size.z)}; }
};

}  // namespace engine
