/*
 * Records where an object has been as a list of timed points, which other code reads to draw the
 * trail. Enabling the component empties the list and registers it with the world's Renderer. Each
 * Sample() then drops expired points before it decides whether to add the present position.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(TrailRenderer);

namespace {
constexpr size_t kMaxPoints = 4096;  // a trail that records every frame for a minute, at most
}

void TrailRenderer::AfterFieldsLoaded() {
    if (blend != "Alpha" && blend != "Additive") {
        Log::Error("trail blend \"" + blend + "\" is unknown; using Alpha");
        blend = "Alpha";
    }
    // The negated test also catches NaN, which fails every comparison, and turns it into 0.
    if (!(time >= 0)) time = 0;
    if (!(minVertexDistance >= 0)) minVertexDistance = 0;
}

void TrailRenderer::Clear() {
    m_points.clear();
    m_fresh = true;
}

void TrailRenderer::Sample(double now) {
    Sample(now, transform()->position());
}

void TrailRenderer::Sample(double now, const glm::vec3& here) {
    if (m_fresh) {
        m_points.clear();
        m_fresh = false;
        if (emitting) m_points.push_back({here, now});
        return;
    }
    // Old points go from the tail.
    size_t old = 0;
    // Points are appended in time order, so the search can stop at the first one still young
    // enough.
    while (old < m_points.size() && now - m_points[old].time > time)
        ++old;
    if (old > 0) m_points.erase(m_points.begin(), m_points.begin() + static_cast<long>(old));
    if (!emitting) return;
    // The floor of 1e-6 stops a motionless object from adding duplicate points when
    // minVertexDistance is 0.
    if (m_points.empty() ||
        glm::distance(m_points.back().position, here) >= std::max(minVertexDistance, 1e-6f)) {
        if (m_points.size() >= kMaxPoints) m_points.erase(m_points.begin());
        m_points.push_back({here, now});
    }
}

void TrailRenderer::OnEnable() {
    Clear();
    world()->GetSystem<Renderer>().Add(this);
}

void TrailRenderer::OnDisable() {
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
    Clear();
}

}  // namespace engine
