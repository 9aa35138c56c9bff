#pragma once
// Where objects are drawn this frame when that is not where they stand. The physics world steps at
// 50 Hz while frames come at 60 Hz or more: it puts each body that moved in its last fixed step here
// at the pose between its last two steps that the frame's share of the next step gives, so that the
// picture moves every frame. The renderer reads the table, and draws everything under such an object
// with it. It is for the picture only: no transform changes, and nothing of the game reads it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class Transform;

class DrawPoses {
public:
    struct Entry {
        const Transform* transform;
        glm::vec3 position;  // world placement as drawn; the scale stays the transform's
        glm::quat rotation;
    };

    // Draws `transform` at this world placement (a second call for it replaces the first).
    void Set(const Transform* transform, const glm::vec3& position, const glm::quat& rotation);
    const Entry* Find(const Transform* transform) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

}  // namespace engine
