/*
 * Keeps a non-owning list of animators and an owning list of tweens, and advances both in Animate.
 * Either list may change while it is walked, so an animator that leaves during a pass only blanks
 * its slot, and finished tweens stay in place until the closing sweep.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/io/Time.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : m_world(world) {}

AnimationSystem::~AnimationSystem() {
    // Clears the back pointer of animators that outlive the system, so their destructors do not
    // call into it.
    for (Animator* a : m_animators) {
        if (a) a->m_system = nullptr;
    }
}

void AnimationSystem::Register(Animator* animator) {
    if (!animator || std::find(m_animators.begin(), m_animators.end(), animator) != m_animators.end()) return;
    m_animators.push_back(animator);
}

void AnimationSystem::Unregister(Animator* animator) {
    auto it = std::find(m_animators.begin(), m_animators.end(), animator);
    if (it == m_animators.end()) return;
    if (m_animating) {
        *it = nullptr;  // the pass is walking the list
    } else {
        m_animators.erase(it);
    }
}

// Skips blanked slots; one blanked while the tweens run stays in the list until the next pass
// erases it.
size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(
        std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a; }));
}

Tween* AnimationSystem::AddTween(std::unique_ptr<Tween> tween) {
    m_tweens.push_back(std::move(tween));
    return m_tweens.back().get();
}

// Erases nothing itself: the caller may be a callback inside Animate's walk, whose indices must
// stay valid.
int AnimationSystem::KillTweensOf(const Transform* target, bool complete) {
    int killed = 0;
    // By index: a completion callback may add tweens.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        Tween* t = m_tweens[i].get();
        if (t->IsActive() && t->target() == target) {
            t->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

size_t AnimationSystem::tweenCount() const {
    return static_cast<size_t>(std::count_if(m_tweens.begin(), m_tweens.end(),
                                             [](const std::unique_ptr<Tween>& t) { return t->IsActive(); }));
}

void AnimationSystem::Animate(float dt) {
    m_animating = true;
    // Animators enabled during the pass wait for the next frame.
    const size_t animators = m_animators.size();
    for (size_t i = 0; i < animators; ++i) {
        if (Animator* a = m_animators[i]) a->Advance(dt);
    }
    std::erase(m_animators, nullptr);

    // Callbacks may add tweens (the vector may grow and move) or kill others: walk by index.
    double now = Time::timeAsDouble();
    // The size is read anew each round, so a tween added during this pass is advanced in it too.
    for (size_t i = 0; i < m_tweens.size(); ++i)
        m_tweens[i]->Advance(dt, now);
    std::erase_if(m_tweens, [](const std::unique_ptr<Tween>& t) { return !t->IsActive(); });
    m_animating = false;
}

}  // namespace engine
