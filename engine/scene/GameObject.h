#pragma once
// A named scene object: a layer, an active flag, a transform and components. The world owns every
// object; code holds Ref<GameObject> handles. Objects of a loaded template live outside any world
// (their hooks never run) and are the source that clones copy.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int layer() const { return m_layer; }
    void SetLayer(int layer) {
        if (layer == m_layer) return;
        m_layer = layer;
        ++s_editStamp;
    }

    Transform* transform() const { return m_transform; }
    World* world() const { return m_world; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activating or deactivating runs the enable/disable hooks of the object and its descendants.
    void SetActive(bool active);

    // Marked by Destroy, or below an object marked by Destroy; the object leaves physics queries at
    // once and is removed at the end of the frame. An object moved out from under a destroyed one
    // before then is no longer marked (it survives, as its new place says), and one moved under a
    // destroyed object is marked with it.
    bool destroyPending() const { return m_destroyPending; }
    bool dontDestroyOnLoad() const { return m_dontDestroyOnLoad; }

    // Adds a component; in a world its creation hook runs inside this call (when the object is active).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AddComponentObject(std::move(component));
        return raw;
    }
    Component* AddComponentObject(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object and then its descendants, depth first; inactive ones only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object and then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    // "Root/Child/Grandchild" from the top of the hierarchy.
    std::string Path() const;

    // Process-wide count of the edits a cache of the scene must see: a world placement (any
    // transform), a layer, a destroy mark. Physics compares it to skip its walk over the colliders
    // before a query when nothing has changed.
    static uint64_t editStamp() { return s_editStamp; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    void RefreshActiveInHierarchy(bool parentActive);
    void RefreshDestroyPending(bool parentPending);
    void CollectActiveChanges(bool parentActive, std::vector<GameObject*>& changed);

    std::string m_name;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    bool m_destroyRequested = false;  // Destroy was called on this object itself
    bool m_dontDestroyOnLoad = false;
    World* m_world = nullptr;
    size_t m_worldIndex = 0;  // place in the world's object list
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    static inline uint64_t s_editStamp = 1;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform->children()) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !m_activeInHierarchy) return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (Transform* child : m_transform->children()) {
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent()) {
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
