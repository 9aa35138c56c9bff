/*
 * Keeps one drawn pose per transform in an unsorted list that Set and Find both scan from the
 * front, comparing pointers only.
 */
#include "engine/scene/DrawPoses.h"

namespace engine {

void DrawPoses::Set(const Transform* transform, const glm::vec3& position, const glm::quat& rotation) {
    for (Entry& e : m_entries) {
        if (e.transform == transform) {
            e.position = position;
            e.rotation = rotation;
            return;
        }
    }
    // May reallocate the list, so pointers from an earlier Find must not be kept across it.
    m_entries.push_back({transform, position, rotation});
}

const DrawPoses::Entry* DrawPoses::Find(const Transform* transform) const {
    for (const Entry& e : m_entries)
        if (e.transform == transform) return &e;
    return nullptr;
}

}  // namespace engine
