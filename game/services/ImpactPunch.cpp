/*
 * Turns each kind of hit into a fixed or combo-scaled shake, zoom and duration for the renderer.
 */
#include "game/services/ImpactPunch.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace peckish {

namespace {

void Knock(engine::World& world, float shake, float zoom, float seconds) {
    world.GetSystem<engine::Renderer>().PunchView({shake, zoom, seconds});
}

}  // namespace

void ImpactPunch::Perfect(engine::World& world, int combo) {
    // Combo 1 adds nothing and combo 5 or more adds four steps, so shake runs from 0.006 to 0.014.
    const float more = static_cast<float>(std::clamp(combo - 1, 0, 4));
    Knock(world, 0.006f + 0.002f * more, 0.035f + 0.008f * more, 0.22f);
}

void ImpactPunch::Crate(engine::World& world) {
    Knock(world, 0.012f, 0.02f, 0.25f);
}

void ImpactPunch::Death(engine::World& world) {
    Knock(world, 0.022f, 0.0f, 0.45f);
}

}  // namespace peckish
