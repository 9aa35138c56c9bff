/*
 * Adds a light to its world's Renderer on enabling and removes it on disabling.
 */
#include "engine/render/Light.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(Light);

glm::vec3 Light::direction() const {
    return transform()->forward();
}

void Light::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void Light::OnDisable() {
    // A world without a Renderer has nothing to remove from.
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace engine
