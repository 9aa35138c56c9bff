#pragma once
// The animation module's part of a world: after the per-frame updates it advances every enabled
// animator (in the order they were enabled) and then every live tween (in the order they were made),
// so a tween started by code wins over a clip that animates the same value in that frame.

#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/scene/World.h"

namespace engine {

class Animator;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void Animate(float dt) override;

    // Animators join while enabled on an active object (Animator::OnEnable and OnDisable).
    void Register(Animator* animator);
    void Unregister(Animator* animator);
    size_t animatorCount() const;

    // Takes a new tween; it is advanced from this frame's pass on.
    Tween* AddTween(std::unique_ptr<Tween> tween);
    int KillTweensOf(const Transform* target, bool complete);
    // Live tweens.
    size_t tweenCount() const;

    World& world() const { return m_world; }

private:
    World& m_world;
    std::vector<Animator*> m_animators;  // null where one left during a pass
    std::vector<std::unique_ptr<Tween>> m_tweens;
    bool m_animating = false;
};

}  // namespace engine
