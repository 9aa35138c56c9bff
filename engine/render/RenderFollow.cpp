/*
 * Registers the component with its world's renderer while enabled; disabling does nothing when the
 * lookup finds no renderer.
 */
#include "engine/render/RenderFollow.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(RenderFollow);

void RenderFollow::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void RenderFollow::OnDisable() {
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace engine
