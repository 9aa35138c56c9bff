#pragma once
// What code keeps of a tween: reads as dead (false) once the tween has completed, been killed or
// died with its target. Calls through a dead handle do nothing, so `moveTween.Kill()` and
// `moveTween->Pause()` are always safe.

#include "engine/anim/Tween.h"
#include "engine/scene/Object.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    // Implicit, so that the end of a setter chain (a Tween*) can be kept.
    TweenHandle(Tween* tween) : m_tween(tween && tween->IsActive() ? tween : nullptr) {}

    // The live tween, or null.
    Tween* get() const {
        Tween* t = m_tween.get();
        return t && t->IsActive() ? t : nullptr;
    }
    // The live tween, or a shared dead one that ignores every call.
    Tween* operator->() const {
        Tween* t = get();
        return t ? t : Tween::Inert();
    }
    explicit operator bool() const { return get() != nullptr; }
    bool IsActive() const { return get() != nullptr; }

    // See Tween::Kill; nothing happens on a dead handle.
    void Kill(bool complete = false) const {
        if (Tween* t = get()) t->Kill(complete);
    }

    bool operator==(const TweenHandle& other) const { return get() == other.get(); }

private:
    Ref<Tween> m_tween;
};

}  // namespace engine
