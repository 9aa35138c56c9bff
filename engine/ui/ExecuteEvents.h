#pragma once
// Finding and calling the handlers of a UI event (EventHandlers.h): a handler is an active, enabled
// component implementing the event's interface.

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

class ExecuteEvents {
public:
    template <class I>
    static bool HasHandler(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components()) {
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
        }
        return false;
    }

    // The nearest object at or above `go` with a handler of I, or null.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* o = go; o;
             o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
            if (HasHandler<I>(o)) return o;
        }
        return nullptr;
    }

    // Calls `call(I&)` on every handler of I on `go`, in component order; false when it has none.
    // Components added by a handler meanwhile are not called; ones turned off meanwhile are skipped.
    template <class I, class F>
    static bool Execute(GameObject* go, F&& call) {
        if (!go) return false;
        bool any = false;
        const size_t count = go->components().size();
        for (size_t i = 0; i < count && i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            auto* handler = dynamic_cast<I*>(c);
            if (!handler || !c->isActiveAndEnabled()) continue;
            any = true;
            call(*handler);
        }
        return any;
    }

    // Execute on the nearest object at or above `go` that has a handler; returns that object.
    template <class I, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
        GameObject* target = GetEventHandler<I>(go);
        if (target) Execute<I>(target, call);
        return target;
    }
};

}  // namespace engine
