/*
 * Builds an object around its transform and carries active and destroy marks down the hierarchy.
 * Both marks are stored already resolved against the parents, so reading one needs no walk
 * upwards, but a change has to be pushed through the descendants. Adding a component registers it
 * with the world before its hooks run.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    m_transform = transform.get();
    m_transform->m_gameObject = this;
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go first (they may read their object while being torn down), the transform last.
    while (m_components.size() > 1)
        m_components.pop_back();
    m_components.clear();
}

Component* GameObject::AddComponentObject(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    m_components.push_back(std::move(component));
    if (m_world) {
        m_world->RegisterComponent(raw);
        // On an inactive object the component is registered but neither awoken nor enabled here. A
        // disabled one on an active object still gets Awake.
        if (m_activeInHierarchy) {
            m_world->AwakenComponent(raw);
            if (raw->m_enabled) m_world->EnableComponent(raw);
        }
    }
    return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : m_components) {
        if (c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // A root object counts as having an active parent, so its own flag decides.
    bool parentActive = !m_transform->parent() || m_transform->parent()->gameObject()->activeInHierarchy();
    RefreshActiveInHierarchy(parentActive);
}

void GameObject::CollectActiveChanges(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && m_activeSelf;
    // Descendants derive their state from this one, so an unchanged result ends the walk. A child
    // switched off by itself stays inactive when its parent is activated, and its subtree is
    // skipped.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    changed.push_back(this);
    for (Transform* child : m_transform->children())
        child->gameObject()->CollectActiveChanges(now, changed);
}

void GameObject::RefreshDestroyPending(bool parentPending) {
    const bool pending = m_destroyRequested || parentPending;
    if (pending == m_destroyPending) return;  // then every descendant keeps its mark too
    m_destroyPending = pending;
    // Tells caches that compare editStamp() that the scene has changed.
    ++s_editStamp;
    for (Transform* child : m_transform->m_children)
        child->gameObject()->RefreshDestroyPending(pending);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    // Flags of the whole subtree first, so every hook sees the new state; then the hooks, parents first.
    std::vector<GameObject*> changed;
    CollectActiveChanges(parentActive, changed);
    if (!m_world) return;
    for (GameObject* go : changed)
        m_world->OnActiveChanged(go, go->m_activeInHierarchy);
}

std::string GameObject::Path() const {
    std::string path = m_name;
    // Names are put in front while climbing: C under B under A gives "C", "B/C", then "A/B/C".
    for (Transform* t = m_transform->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace engine
