/*
 * Registers each enabled sprite with its world's Renderer and removes it on disable, skipping
 * removal if no Renderer is found.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(SpriteRenderer);

void SpriteRenderer::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void SpriteRenderer::OnDisable() {
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace engine
