#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Space: y up, x right, +z forward (left-handed); Euler angles in degrees, applied z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
public:
    Transform* parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by a path of child names, "Progress/left/Text"; inactive children included.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    // Local placement.
    glm::vec3 localPosition() const { return m_localPosition; }
    glm::quat localRotation() const { return m_localRotation; }
    glm::vec3 localScale() const { return m_localScale; }
    glm::vec3 localEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }

    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
    void Rotate(const glm::vec3& eulerDegrees);  // in local space

    // Bumped whenever this transform's world placement may have changed (its own or an ancestor's
    // edit); the physics world compares it to move bodies that code has moved.
    uint64_t worldVersion() const { return m_worldVersion; }
    // Bumped by every re-parenting anywhere; the physics world compares it to see which bodies now
    // ride under another.
    static uint64_t hierarchyStamp() { return s_hierarchyStamp; }

    template <class V>
    void Fields(V& v) {
        v("position", m_localPosition);
        v("rotation", m_localRotation);
        v("scale", m_localScale);
    }
    void AfterFieldsLoaded() { MarkDirty(); }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable bool m_dirty = true;
    uint64_t m_worldVersion = 1;
    static inline uint64_t s_hierarchyStamp = 1;
};

// Euler conversions in the engine's convention (degrees; z, then x, then y).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)

}  // namespace engine
