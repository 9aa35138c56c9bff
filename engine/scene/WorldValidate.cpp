// The world's check of its own invariants (World::Validate). It reads and never changes: a check that
// repaired what it found, or synced a system to look, would hide the fault it is there to show.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

namespace {

// Enough lines to see what broke; the rest is counted.
constexpr size_t kMostProblems = 20;

std::string Quoted(const GameObject& go) {
    return "\"" + go.Path() + "\"";
}

}  // namespace

bool World::Owns(const GameObject* go) const {
    // An object of this world knows its place in the object list.
    return go && go->m_world == this && go->m_worldIndex < m_objects.size() &&
           m_objects[go->m_worldIndex].get() == go;
}

std::vector<std::string> World::Validate() const {
    std::vector<std::string> problems;
    ValidateObjects(problems);
    ValidateLists(problems);
    for (const auto& system : m_systems)
        system->Validate(problems);
    if (problems.size() > kMostProblems) {
        const size_t more = problems.size() - kMostProblems;
        problems.resize(kMostProblems);
        problems.push_back("... and " + std::to_string(more) + " more");
    }
    return problems;
}

// The object list against the object table, each object's components, and the hierarchy.
void World::ValidateObjects(std::vector<std::string>& problems) const {
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const GameObject* go = m_objects[i].get();
        if (!go) {
            problems.push_back("object list: slot " + std::to_string(i) + " is empty");
            continue;
        }
        if (Object::Resolve(go->id()) != go)
            problems.push_back(Quoted(*go) + ": its handle does not resolve to it");
        if (go->m_world != this) problems.push_back(Quoted(*go) + ": in the object list of another world");
        if (go->m_worldIndex != i)
            problems.push_back(Quoted(*go) + ": its place in the object list says " +
                               std::to_string(go->m_worldIndex) + ", it is at " + std::to_string(i));
        if (go->m_components.empty() || go->m_components.front().get() != go->m_transform) {
            problems.push_back(Quoted(*go) + ": its first component is not its transform");
            continue;
        }
        for (const auto& c : go->m_components) {
            if (Object::Resolve(c->id()) != c.get())
                problems.push_back(Quoted(*go) + ": the handle of its " + std::string(c->TypeName()) +
                                   " does not resolve to it");
            if (c->m_gameObject != go)
                problems.push_back(Quoted(*go) + ": its " + std::string(c->TypeName()) +
                                   " names another object as its own");
        }
        const Transform* t = go->m_transform;
        const GameObject* up = t->m_parent ? t->m_parent->gameObject() : nullptr;
        if (t->m_parent && !Owns(up)) {
            problems.push_back(Quoted(*go) + ": its parent is not an object of this world");
            up = nullptr;
        }
        for (const Transform* child : t->m_children) {
            if (!child || !Owns(child->gameObject())) {
                problems.push_back(Quoted(*go) + ": a child is not an object of this world");
            } else if (child->m_parent != t) {
                problems.push_back(Quoted(*go) + ": its child " + Quoted(*child->gameObject()) +
                                   " names another parent");
            }
        }
        if (go->m_activeInHierarchy != (go->m_activeSelf && (!up || up->m_activeInHierarchy)))
            problems.push_back(Quoted(*go) + ": its active flag disagrees with its own and its parent's");
        if (go->m_destroyPending != (go->m_destroyRequested || (up && up->m_destroyPending)))
            problems.push_back(Quoted(*go) +
                               ": its destroy mark disagrees with its own request and its parent's");
    }
    // The roots and the children lists hold every object once: a walk down from the roots meets each
    // object exactly once (an object its parent does not list, or a cycle, is never met).
    std::vector<char> met(m_objects.size(), 0);
    std::vector<const GameObject*> stack;
    for (const GameObject* root : m_roots) {
        if (!Owns(root)) {
            problems.push_back("roots: an entry is not an object of this world");
        } else if (root->m_transform->m_parent) {
            problems.push_back("roots: " + Quoted(*root) + " has a parent");
        } else {
            stack.push_back(root);
        }
    }
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (met[go->m_worldIndex]++) {
            problems.push_back(Quoted(*go) +
                               ": listed more than once among the roots or its parent's children");
            continue;
        }
        for (const Transform* child : go->m_transform->m_children) {
            if (child && child->m_parent == go->m_transform && Owns(child->gameObject()))
                stack.push_back(child->gameObject());
        }
    }
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (!met[i] && m_objects[i])
            problems.push_back(Quoted(*m_objects[i]) + ": not reached from the roots (" +
                               (m_objects[i]->m_transform->m_parent ? "its parent does not list it"
                                                                    : "it is not among the roots") +
                               ")");
    }
}

// The update list and the list of behaviours waiting for Start, against the behaviours of the objects.
void World::ValidateLists(std::vector<std::string>& problems) const {
    // Each behaviour of an object is in the update list at the slot it knows; entries are only read
    // through the objects, so that an entry of a freed behaviour is never followed.
    std::vector<const Behaviour*> behaviours;
    for (const auto& object : m_objects) {
        if (!object) continue;
        for (const auto& c : object->m_components) {
            if (c->isBehaviour()) behaviours.push_back(static_cast<const Behaviour*>(c.get()));
        }
    }
    size_t listed = 0;
    for (const Behaviour* b : behaviours) {
        if (b->m_listIndex < m_behaviours.size() && m_behaviours[b->m_listIndex] == b) {
            ++listed;
        } else {
            problems.push_back("update list: " + Quoted(*b->gameObject()) + "'s " +
                               std::string(b->TypeName()) + " is not at the slot it knows");
        }
    }
    const size_t entries = static_cast<size_t>(std::count_if(
        m_behaviours.begin(), m_behaviours.end(), [](const Behaviour* b) { return b != nullptr; }));
    if (entries != listed)
        problems.push_back("update list: " + std::to_string(entries - std::min(entries, listed)) +
                           " entries are no behaviour of this world");
    const size_t gaps = m_behaviours.size() - entries;
    if (gaps > m_newGaps)
        problems.push_back("update list: " + std::to_string(gaps - m_newGaps) + " of its " +
                           std::to_string(m_behaviours.size()) +
                           " slots are gaps left by behaviours destroyed in an earlier frame");

    // The start list: the behaviours it names (an entry of one destroyed since it was queued no longer
    // resolves; the next pass drops it), each once, and every behaviour waiting for Start among them.
    std::vector<const Behaviour*> waiting;
    for (ObjectId id : m_pendingStart) {
        const auto* b = dynamic_cast<const Behaviour*>(Object::Resolve(id));
        if (!b) continue;
        if (!Owns(b->gameObject())) {
            problems.push_back("start list: an entry is no behaviour of this world");
        } else if (b->m_started || !b->m_pendingStart) {
            problems.push_back("start list: " + Quoted(*b->gameObject()) + "'s " +
                               std::string(b->TypeName()) +
                               (b->m_started ? " has started already" : " does not know it is waiting"));
        }
        waiting.push_back(b);
    }
    std::sort(waiting.begin(), waiting.end());
    if (std::adjacent_find(waiting.begin(), waiting.end()) != waiting.end())
        problems.push_back("start list: a behaviour is listed twice");
    for (const Behaviour* b : behaviours) {
        const bool waits = b->m_pendingStart || (b->m_onEnabledCalled && !b->m_started);
        if (waits && !std::binary_search(waiting.begin(), waiting.end(), b))
            problems.push_back("start list: " + Quoted(*b->gameObject()) + "'s " +
                               std::string(b->TypeName()) +
                               " is enabled and waits for Start but is not listed");
    }
}

}  // namespace engine
