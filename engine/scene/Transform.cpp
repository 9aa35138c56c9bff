/*
 * Keeps each node's local position, rotation and scale, links nodes into a tree and derives world
 * placement on demand. Setters write local values, converting world input through the parent
 * first, then call MarkDirty, which flags the node and its descendants; the world matrix is
 * rebuilt on the next localToWorldMatrix call. World rotation and scale are instead composed up
 * the parent chain on each call. Parentless nodes that belong to a World are listed in its roots,
 * so SetParent must keep that list, the children lists and the inherited active and
 * destroy-pending states in step.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // z first, then x, then y.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];  // row 1, column 2
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond this limit x is within about 0.26 degrees of straight up or down, and both atan2
    // arguments approach zero.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the z turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Only the combined turn is recoverable here: x 90, y 30, z 10 comes back as x 90, y 20, z
        // 0.
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[index];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) {
        World* w = world();
        if (!w) return 0;
        const auto& roots = w->roots();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts positions after this node has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Out-of-range values are clamped, and a node without a parent is left where it is.
void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// An empty path yields this node, and empty segments are skipped, so "a//b" equals "a/b". Among
// children with the same name the first one wins, with no backtracking if the rest of the path
// fails under it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->m_children) {
            if (child->gameObject()->name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return const_cast<Transform*>(t);
}

// A node counts as its own child, which is how SetParent also refuses to parent a node to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values must be read before relinking, since they are computed through the old parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    World* w = world();
    // Must be taken before DetachFromParent, which clears m_parent.
    bool wasRoot = m_parent == nullptr;
    DetachFromParent();
    if (w && wasRoot) w->RemoveRoot(gameObject());
    m_parent = parent;
    ++s_hierarchyStamp;
    if (parent) {
        parent->m_children.push_back(this);
    } else if (w) {
        w->m_roots.push_back(gameObject());
    }
    if (worldPositionStays) {
        glm::quat parentRot = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1);
        m_localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation = glm::normalize(glm::inverse(parentRot) * worldRot);
        // Divides per axis: world scale 6 under parent scale 2 gives local 3. A zero parent axis
        // gives 0 instead of dividing by zero.
        m_localScale = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                 parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                 parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    }
    // Needed even when the local values are kept, because the cached matrix still reflects the old
    // parent.
    MarkDirty();
    if (GameObject* go = gameObject()) {
        go->RefreshDestroyPending(parent && parent->gameObject()->destroyPending());
        bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
        go->RefreshActiveInHierarchy(parentActive);
    }
}

// Recurses even into children that are already dirty, so that every edit raises their world
// version.
void Transform::MarkDirty() {
    m_dirty = true;
    ++m_worldVersion;
    ++GameObject::s_editStamp;
    for (Transform* child : m_children)
        child->MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(m_localRotation);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    m_localScale = s;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (m_dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                          glm::scale(glm::mat4(1.0f), m_localScale);
        // The recursive call refreshes any dirty ancestors first, so a clean node never sits under
        // a dirty one.
        m_localToWorld = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_dirty = false;
    }
    return m_localToWorld;
}

glm::vec3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    return glm::normalize(m_parent->rotation() * m_localRotation);
}

// A per-axis product that ignores rotation, so it is inexact under a rotated parent with uneven
// scale.
glm::vec3 Transform::lossyScale() const {
    if (!m_parent) return m_localScale;
    return m_parent->lossyScale() * m_localScale;
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}

void Transform::SetPosition(const glm::vec3& p) {
    // With an unrotated parent at x 10 and scale 2, world x 14 is stored as local x 2.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const glm::quat& q) {
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the node's own axes; the reverse order would use the
    // parent's.
    SetLocalRotation(m_localRotation * EulerToQuat(eulerDegrees));
}

}  // namespace engine
