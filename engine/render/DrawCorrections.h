#pragma once
// The renderer's map, for one frame, from a transform to the rigid move that takes it from where it
// stands to where it is drawn: the world's draw poses (bodies between their last two physics steps)
// and the objects that follow them (RenderFollow), each spread to everything under it. Empty when
// nothing is drawn off its place, which costs the renderer nothing more.

#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

namespace engine {

class DrawPoses;
class RenderFollow;
class Transform;

class DrawCorrections {
public:
    void Build(const DrawPoses& poses, const std::vector<RenderFollow*>& follows);
    void Clear() {
        m_map.clear();
        m_own.clear();
    }
    bool empty() const { return m_map.empty(); }
    // The move for `t`, or null when it is drawn where it stands.
    const glm::mat4* Find(const Transform* t) const {
        if (m_map.empty()) return nullptr;
        auto it = m_map.find(t);
        return it == m_map.end() ? nullptr : &it->second;
    }
    // `t`'s world matrix as drawn.
    glm::mat4 DrawnMatrix(const Transform* t) const;
    glm::vec3 DrawnPosition(const Transform* t) const;

private:
    std::unordered_map<const Transform*, glm::mat4> m_map;
    std::unordered_map<const Transform*, glm::mat4> m_own;  // the moved objects themselves, while building
};

}  // namespace engine
