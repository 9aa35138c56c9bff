#pragma once
// Bends a mesh: the part of the mesh along the deformer's axis between `bottom` and `top` curls
// round by `angle` degrees, like a strip wrapped on a cylinder, and beyond those limits it carries on
// straight along the bent ends. Several deformers on one object apply in the order the object lists
// them.
//
// The deformation frame sits at `centre` with orientation `rotation`, both in the mesh's local space;
// moving the centre moves where the bend happens (a scroll rolling along keeps two bends at moving
// centres). In the frame, +y is the axis that bends, the bend turns it towards +x, about +z:
// a point at height y inside the limits turns by angle × (y / (top − bottom)) about the bend's
// centre line, which lies at x = (top − bottom) / angle (in radians) from the axis. With `limited`
// off the whole axis bends at the same rate.
//
// A renderer calls DeformMesh with the mesh's rest positions (and normals) whenever
// MeshVersion(object) has changed since its last call, and draws the output; nothing here needs a
// window or a world.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>

#include "engine/scene/Component.h"
#include "engine/scene/MeshDeformer.h"

namespace engine {

class GameObject;

class BendDeformer final : public Component, public MeshDeformer {
public:
    uint64_t deformVersion() const override { return m_version; }
    bool deforms() const override { return enabled(); }
    void DeformInPlace(std::span<glm::vec3> positions, std::span<glm::vec3> normals) const override {
        Deform(positions, normals, positions, normals);
    }

    float angle() const { return m_angle; }
    void SetAngle(float degrees);
    float bottom() const { return m_bottom; }
    float top() const { return m_top; }
    // The bent range along the axis, from the centre; top must be above bottom for a bend.
    void SetLimits(float bottom, float top);
    bool limited() const { return m_limited; }
    void SetLimited(bool limited);
    const glm::vec3& centre() const { return m_centre; }
    void SetCentre(const glm::vec3& centre);
    const glm::quat& rotation() const { return m_rotation; }
    void SetRotation(const glm::quat& rotation);

    // Bumped by every change, so a renderer re-deforms only when something moved.
    uint64_t version() const { return m_version; }

    // One point in mesh space.
    glm::vec3 DeformPoint(const glm::vec3& p) const;
    // Positions in mesh space; `out` must be as long as `in` and may be the same array.
    void Deform(std::span<const glm::vec3> in, std::span<glm::vec3> out) const;
    // Positions and normals together (normals turn with the bend; `normalsOut` may alias `normalsIn`).
    void Deform(std::span<const glm::vec3> positionsIn, std::span<const glm::vec3> normalsIn,
                std::span<glm::vec3> positionsOut, std::span<glm::vec3> normalsOut) const;

    // Every enabled deformer on the object, in order, from the rest data `in` to `out` (a plain copy
    // when there is none); false when there is none.
    static bool DeformMesh(const GameObject& object, std::span<const glm::vec3> in, std::span<glm::vec3> out);
    static bool DeformMesh(const GameObject& object, std::span<const glm::vec3> positionsIn,
                           std::span<const glm::vec3> normalsIn, std::span<glm::vec3> positionsOut,
                           std::span<glm::vec3> normalsOut);
    // Changes whenever the deformed result would: a deformer changed, enabled, disabled, added or removed.
    static uint64_t MeshVersion(const GameObject& object);

    template <class V>
    void Fields(V& v) {
        v("angle", m_angle);
        v("bottom", m_bottom);
        v("top", m_top);
        v("limited", m_limited);
        v("centre", m_centre);
        v("rotation", m_rotation);
    }
    void AfterFieldsLoaded() { ++m_version; }

private:
    // Bends p (in the frame) and gives the turn at that point in radians.
    glm::vec3 BendInFrame(const glm::vec3& p, float& turn) const;

    float m_angle = 0;      // degrees over the range
    float m_bottom = 0;     // start of the bent range along the frame's y
    float m_top = 1;        // end of the bent range along the frame's y
    bool m_limited = true;  // outside the range the mesh goes on straight
    glm::vec3 m_centre{0};
    glm::quat m_rotation{1, 0, 0, 0};
    uint64_t m_version = 1;
};

}  // namespace engine
