/*
 * Bends points and normals round an arc and stacks several bends on one object. Each point goes
 * into the deformer's frame, through BendInFrame, which also reports the turn at that point, and
 * back out to mesh space; the overload with normals reuses that turn. The static DeformMesh copies
 * the rest data to the output, then runs the enabled deformers over that output one after another.
 * The setters raise m_version when they store a value, and MeshVersion folds those counters into
 * one number for the object.
 */
#include "engine/anim/BendDeformer.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(BendDeformer);

// A non-finite angle is dropped without raising the version, so the last good angle stays in
// force.
void BendDeformer::SetAngle(float degrees) {
    if (!std::isfinite(degrees)) return;
    m_angle = degrees;
    ++m_version;
}

// Only finiteness is tested: limits with top at or below bottom are stored, and BendInFrame then
// returns points unbent.
void BendDeformer::SetLimits(float bottom, float top) {
    if (!std::isfinite(bottom) || !std::isfinite(top)) return;
    m_bottom = bottom;
    m_top = top;
    ++m_version;
}

void BendDeformer::SetLimited(bool limited) {
    m_limited = limited;
    ++m_version;
}

void BendDeformer::SetCentre(const glm::vec3& centre) {
    m_centre = centre;
    ++m_version;
}

// Stored at unit length, since the deform methods rotate vectors with it. The negated test turns
// away a NaN length as well as one near zero.
void BendDeformer::SetRotation(const glm::quat& rotation) {
    float length = glm::length(rotation);
    if (!(length > 1e-6f)) return;
    m_rotation = rotation / length;
    ++m_version;
}

// The turn is measured from the frame's origin, not from m_bottom. With 90 degrees over 0 to 1, k
// is about 1.571 and r about 0.637: (0, 1, 0) lands at (0.637, 0.637, 0), while (0, 2, 0) is
// clamped to y = 1 with beyond = 1 and lands at (1.637, 0.637, 0). A negative angle makes k and r
// negative, which bends towards -x.
glm::vec3 BendDeformer::BendInFrame(const glm::vec3& p, float& turn) const {
    turn = 0;
    float range = m_top - m_bottom;
    if (!(range > 0)) return p;
    float k = glm::radians(m_angle) / range;  // curvature: radians of turn per unit of axis
    // Almost straight: r would be huge, or a division by zero at angle 0, so the point passes
    // through with turn still 0.
    if (std::abs(k) < 1e-7f) return p;
    float r = 1.0f / k;  // from the axis to the bend's centre line, signed
    float y = m_limited ? std::clamp(p.y, m_bottom, m_top) : p.y;
    float beyond = p.y - y;  // straight run past a limit
    turn = k * y;
    float c = std::cos(turn), s = std::sin(turn);
    return {r - (r - p.x) * c + beyond * s, (r - p.x) * s + beyond * c, p.z};
}

glm::vec3 BendDeformer::DeformPoint(const glm::vec3& p) const {
    float turn;
    glm::vec3 local = glm::inverse(m_rotation) * (p - m_centre);
    return m_centre + m_rotation * BendInFrame(local, turn);
}

void BendDeformer::Deform(std::span<const glm::vec3> in, std::span<glm::vec3> out) const {
    if (out.size() < in.size()) {
        Log::Error("BendDeformer::Deform: the output holds fewer points than the input");
        return;
    }
    glm::quat inverse = glm::inverse(m_rotation);
    // Each output depends only on the input at the same index, read before the write, which is
    // what lets both spans be one array.
    for (size_t i = 0; i < in.size(); ++i) {
        float turn;
        out[i] = m_centre + m_rotation * BendInFrame(inverse * (in[i] - m_centre), turn);
    }
}

void BendDeformer::Deform(std::span<const glm::vec3> positionsIn, std::span<const glm::vec3> normalsIn,
                          std::span<glm::vec3> positionsOut, std::span<glm::vec3> normalsOut) const {
    size_t n = positionsIn.size();
    if (normalsIn.size() != n || positionsOut.size() < n || normalsOut.size() < n) {
        Log::Error("BendDeformer::Deform: positions and normals of different lengths");
        return;
    }
    glm::quat inverse = glm::inverse(m_rotation);
    for (size_t i = 0; i < n; ++i) {
        float turn;
        glm::vec3 bent = BendInFrame(inverse * (positionsIn[i] - m_centre), turn);
        // The bend turns the neighbourhood of a point by `turn` about the frame's z (clockwise seen
        // from +z: the axis's +y leans towards +x).
        glm::vec3 n_ = inverse * normalsIn[i];
        // Normals only rotate, so they keep their length and ignore m_centre. At a quarter turn c
        // = 0 and s = 1, and (0, 1, 0) becomes (1, 0, 0).
        float c = std::cos(turn), s = std::sin(turn);
        glm::vec3 turned(n_.x * c + n_.y * s, -n_.x * s + n_.y * c, n_.z);
        positionsOut[i] = m_centre + m_rotation * bent;
        normalsOut[i] = m_rotation * turned;
    }
}

bool BendDeformer::DeformMesh(const GameObject& object, std::span<const glm::vec3> in,
                              std::span<glm::vec3> out) {
    if (out.size() < in.size()) {
        Log::Error("BendDeformer::DeformMesh: the output holds fewer points than the input");
        return false;
    }
    if (out.data() != in.data()) std::copy(in.begin(), in.end(), out.begin());
    bool any = false;
    for (BendDeformer* d : object.GetComponents<BendDeformer>()) {
        if (!d->enabled()) continue;
        // Reads and writes the same points, so a second bend acts on the result of the first and
        // their order matters.
        d->Deform(out.first(in.size()), out);
        any = true;
    }
    return any;
}

bool BendDeformer::DeformMesh(const GameObject& object, std::span<const glm::vec3> positionsIn,
                              std::span<const glm::vec3> normalsIn, std::span<glm::vec3> positionsOut,
                              std::span<glm::vec3> normalsOut) {
    size_t n = positionsIn.size();
    if (normalsIn.size() != n || positionsOut.size() < n || normalsOut.size() < n) {
        Log::Error("BendDeformer::DeformMesh: positions and normals of different lengths");
        return false;
    }
    if (positionsOut.data() != positionsIn.data())
        std::copy(positionsIn.begin(), positionsIn.end(), positionsOut.begin());
    if (normalsOut.data() != normalsIn.data())
        std::copy(normalsIn.begin(), normalsIn.end(), normalsOut.begin());
    bool any = false;
    for (BendDeformer* d : object.GetComponents<BendDeformer>()) {
        if (!d->enabled()) continue;
        d->Deform(positionsOut.first(n), normalsOut.first(n), positionsOut, normalsOut);
        any = true;
    }
    return any;
}

// Compare results for equality only, as the hash does not grow with each change. The id tells a
// replaced deformer from a fresh one whose counter starts again at 1, and the enabled state is
// mixed in because toggling it does not touch m_version.
uint64_t BendDeformer::MeshVersion(const GameObject& object) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (BendDeformer* d : object.GetComponents<BendDeformer>()) {
        mix(d->id().index);
        mix(d->id().generation);
        mix(d->m_version);
        mix(d->enabled() ? 1 : 2);
    }
    return h;
}

}  // namespace engine
