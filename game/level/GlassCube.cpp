/*
 * Forwards contacts to its pane: triggers ask for the gentle shatter, solid contacts for the hard
 * one.
 */
#include "game/level/GlassCube.h"

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(GlassCube);

void GlassCube::OnTriggerEnter(engine::Collider*) {
    if (Glass* g = glass.get()) g->RushDestruction();
}

void GlassCube::OnCollisionEnter(const engine::Collision&) {
    if (Glass* g = glass.get()) g->SelfDestruction();
}

}  // namespace peckish
