#pragma once
// The base of the managers that are components of scene objects: one registered instance per class,
// found by a lookup on first use. A registered instance whose object has been destroyed counts as
// not registered.

#include <string>

#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace peckish {

template <class T>
class MonoSingleton : public engine::Behaviour {
public:
    // The registered instance; when there is none: an existing component of T in the scene, else a
    // new one on a new child of "Main" named after the class; else null. Init runs on what it found.
    static T* Instance() {
        if (T* registered = m_Instance.get()) return registered;
        engine::World* world = engine::World::Current();
        if (!world) return nullptr;
        if (T* found = world->template FindObjectOfType<T>()) {
            m_Instance = found;
        } else if (engine::GameObject* main = world->Find("Main")) {
            engine::GameObject* holder = world->CreateObject(FullName(), main->transform());
            holder->AddComponent<T>();  // its creation hook registers it and calls Init
            if (!m_Instance) m_Instance = holder->GetComponent<T>();
        }
        T* instance = m_Instance.get();
        if (instance) instance->Init();
        return instance;
    }

    // The registered instance, or null: neither looks one up nor makes one.
    static T* Registered() { return m_Instance.get(); }

    // Empty in the base and in every manager; may run more than once.
    virtual void Init() {}

    // The creation hook: registers this component when no instance is registered yet.
    void Awake() override {
        if (m_Instance) return;
        m_Instance = static_cast<T*>(this);
        static_cast<T*>(this)->Init();
    }

    void OnApplicationQuit() override { m_Instance = nullptr; }

    // The class's full name, as its objects are named ("Assets.Script.Common.Ads.VQ_AdsManager").
    static std::string FullName() {
        const engine::ComponentType* type = engine::ComponentRegistry::Find(std::type_index(typeid(T)));
        return type ? type->name : std::string("MonoSingleton");
    }

protected:
    static inline engine::Ref<T> m_Instance;
};

}  // namespace peckish
