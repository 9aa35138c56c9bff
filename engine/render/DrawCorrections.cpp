#include "engine/render/DrawCorrections.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderFollow.h"
#include "engine/scene/DrawPoses.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// The move of whole units `t` belongs to: its own, or its nearest ancestor's.
const glm::mat4* Owning(const std::unordered_map<const Transform*, glm::mat4>& own, const Transform* t) {
    for (; t; t = t->parent()) {
        auto it = own.find(t);
        if (it != own.end()) return &it->second;
    }
    return nullptr;
}

// Whether `t` or an ancestor is one of the followers still to be worked out (other than `self`).
bool DrawnByPending(const Transform* t, const std::vector<const Transform*>& pending, const Transform* self) {
    for (; t; t = t->parent()) {
        for (const Transform* p : pending)
            if (p == t && p != self) return true;
    }
    return false;
}

}  // namespace

void DrawCorrections::Build(const DrawPoses& poses, const std::vector<RenderFollow*>& follows) {
    Clear();
    if (poses.empty() && follows.empty()) return;
    // Each moved object's own correction: drawn placement times the inverse of its standing one.
    std::unordered_map<const Transform*, glm::mat4>& own = m_own;
    for (const DrawPoses::Entry& e : poses.entries()) {
        const glm::vec3 p = e.transform->position();
        const glm::quat q = e.transform->rotation();
        own[e.transform] = glm::translate(glm::mat4(1.0f), e.position) *
                           glm::mat4_cast(e.rotation * glm::inverse(q)) * glm::translate(glm::mat4(1.0f), -p);
    }
    // Followers take their target's drawn offset; one whose target is drawn by another follower that
    // has not been worked out yet waits for it (followers in a ring are taken as they stand).
    std::vector<RenderFollow*> waiting;
    for (RenderFollow* f : follows)
        if (f->target) waiting.push_back(f);
    while (!waiting.empty()) {
        std::vector<const Transform*> pending;
        for (RenderFollow* f : waiting)
            pending.push_back(f->transform());
        std::vector<RenderFollow*> ready, later;
        for (RenderFollow* f : waiting)
            (DrawnByPending(f->target.get(), pending, f->transform()) ? later : ready).push_back(f);
        if (ready.empty()) ready.swap(later);
        for (RenderFollow* f : ready) {
            const Transform* target = f->target.get();
            const glm::mat4* move = Owning(own, target);
            if (!move) continue;
            const glm::vec3 at = target->position();
            const glm::vec3 shift = (glm::vec3(*move * glm::vec4(at, 1.0f)) - at) * f->axes;
            if (shift != glm::vec3(0.0f)) own[f->transform()] = glm::translate(glm::mat4(1.0f), shift);
        }
        waiting.swap(later);
    }
    // Spread each correction over the object's subtree; a descendant with its own keeps it.
    std::vector<const Transform*> stack;
    for (const auto& [root, move] : own) {
        m_map[root] = move;
        stack.assign(root->children().begin(), root->children().end());
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            if (own.count(t)) continue;
            m_map[t] = move;
            stack.insert(stack.end(), t->children().begin(), t->children().end());
        }
    }
}

glm::mat4 DrawCorrections::DrawnMatrix(const Transform* t) const {
    const glm::mat4* move = Find(t);
    return move ? *move * t->localToWorldMatrix() : t->localToWorldMatrix();
}

glm::vec3 DrawCorrections::DrawnPosition(const Transform* t) const {
    const glm::mat4* move = Find(t);
    const glm::vec3 p = t->position();
    return move ? glm::vec3(*move * glm::vec4(p, 1.0f)) : p;
}

}  // namespace engine
