/*
 * Forwards a debug line to the current world's Renderer system; without a current world the call
 * does nothing at all.
 */
#include "engine/render/DebugDraw.h"

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

void DebugDraw::Line(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration,
                     bool depthTest) {
    if (World* world = World::Current())
        world->GetSystem<Renderer>().DrawLine(from, to, color, duration, depthTest);
}

}  // namespace engine
