#pragma once
// A scheduler callback: no arguments, no result, bound to a target object and one of its methods.
// Two callbacks are equal when they name the same target and the same method, so a callback built
// afresh removes one registered earlier:
//
//     Scheduler::Instance().AddTimer(0.02f, true, OnScheduler::Bind<&FailUI::OnCountDown>(this));
//     Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&FailUI::OnCountDown>(this));
//
// A target that is a scene object or component and has been destroyed is not called.

#include <type_traits>

#include "engine/scene/Object.h"

namespace peckish {

class OnScheduler {
public:
    OnScheduler() = default;

    template <auto Method, class T>
    static OnScheduler Bind(T* target) {
        OnScheduler s;
        s.m_target = target;
        s.m_invoke = &Invoke<Method, T>;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            s.m_liveness = target ? target->id() : engine::ObjectId{};
            s.m_checkLiveness = true;
        }
        return s;
    }

    explicit operator bool() const { return m_invoke != nullptr; }
    bool operator==(const OnScheduler& other) const {
        return m_target == other.m_target && m_invoke == other.m_invoke;
    }
    // Calls the method unless the target is a destroyed scene object.
    void operator()() const {
        if (!m_invoke) return;
        if (m_checkLiveness && !engine::Object::Resolve(m_liveness)) return;
        m_invoke(m_target);
    }

private:
    template <auto Method, class T>
    static void Invoke(void* target) {
        (static_cast<T*>(target)->*Method)();
    }

    void* m_target = nullptr;
    void (*m_invoke)(void*) = nullptr;  // one function per method: the method's identity
    engine::ObjectId m_liveness;
    bool m_checkLiveness = false;
};

}  // namespace peckish
