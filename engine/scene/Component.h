#pragma once
// A component lives on one scene object. Plain components (transforms, renderers, colliders) get the
// lifecycle hooks below; behaviours (Behaviour.h) also get the per-frame hooks.

#include <string>
#include <string_view>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct Collision;
class Collider;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    World* world() const;

    // The registered type name ("Transform", "GameData"), as written in templates.
    std::string_view TypeName() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not marked for destruction.
    bool isActiveAndEnabled() const;
    // OnEnable has run and OnDisable not since: the component takes part in its world's systems.
    bool enabledInWorld() const { return m_onEnabledCalled; }

    template <class T>
    T* GetComponent() const;

    // Hooks, in the engine's order. Awake is the creation hook: it runs inside AddComponent or the
    // clone/load that made the component, once the object is active in the hierarchy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Behaviours get the per-frame hooks (set by Behaviour's constructor; cheaper than a cast).
    bool isBehaviour() const { return m_isBehaviour; }

protected:
    Component() = default;
    bool m_isBehaviour = false;

private:
    friend class GameObject;
    friend class World;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_onEnabledCalled = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine
