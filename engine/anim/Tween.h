#pragma once
// A tween: moves one value of a scene object (its world x, y or z, its world position or its local
// scale) from where it is when the tween starts to an end value over a duration, or just waits (an
// interval). Tweens are made by Tweens (Tweens.h), owned and advanced by the world's AnimationSystem
// after the per-frame updates, and reached through a TweenHandle that reads as dead once the tween
// has completed or been killed.
//
// Timing: a tween runs on the game clock from the moment it is made (the frame that makes it moves
// it by nothing, the next by that frame's time). The delay comes once, before the first run; the
// start value is read when the delay is over. Setters chain and return the tween:
//
//     moveTween = Tweens::MoveX(transform(), 3, 1)->SetEase(Ease::InOutQuad)->SetLoops(-1, LoopType::Yoyo)
//                     ->SetDelay(0.1f * row);

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/anim/Easing.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

// How a tween with several runs starts each new one: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

class Tween final : public Object {
public:
    enum class Property : uint8_t { None, WorldX, WorldY, WorldZ, WorldPosition, LocalScale };

    // Made by Tweens; `target` is empty for an interval. `madeAt` is the game clock reading.
    Tween(Property property, Transform* target, const glm::vec3& to, float duration, double madeAt);

    // The setters do nothing on a dead tween. Delay and loops count only when set before the tween
    // has started.
    Tween* SetEase(Ease ease);
    Tween* SetDelay(float seconds);
    // The number of runs in all (1 by default); -1 (or any negative count) runs for ever. With Yoyo every
    // second run goes back from the end value to the start value.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    // The tween also dies, silently, when this object is destroyed (a behaviour whose callback it runs).
    Tween* SetLink(const Object* owner);
    // Runs once the last run has ended (never for endless loops), or on Kill(true).
    Tween* OnComplete(std::function<void()> callback);

    // Stops the tween for good. With complete = false the target stays where it is and the completion
    // callback does not run; with true the target jumps to the value the last run would end on
    // (the end value for endless loops) and the callback runs.
    void Kill(bool complete = false);
    // A paused tween keeps its place; its delay does not count down either.
    void Pause() { m_paused = true; }
    void Play() { m_paused = false; }

    bool IsActive() const { return m_alive; }
    bool IsPlaying() const { return m_alive && !m_paused; }
    Property property() const { return m_property; }
    Transform* target() const { return m_target.get(); }
    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    int loops() const { return m_loops; }
    LoopType loopType() const { return m_loopType; }
    Ease ease() const { return m_ease; }
    int completedLoops() const { return m_completedLoops; }

    // Engine side: one step of `dt` seconds at game clock `now`; false once the tween is dead.
    bool Advance(double dt, double now);
    // The shared dead tween that a dead handle hands out, so calls through it do nothing.
    static Tween* Inert();

private:
    bool TargetAlive() const;
    glm::vec3 ReadValue();
    void WriteValue(const glm::vec3& v);
    void RefreshParent(const Transform* parent);
    int Axis() const;
    void ApplyRun(double runTime);  // sets the value for this point of the current run
    glm::vec3 FinalValue() const;
    void Finish();

    Property m_property;
    Ref<Transform> m_target;
    Ref<Object> m_link;
    bool m_linked = false;
    // The target's parent placement, kept while the parent's world version stays the same (a level
    // root rarely moves), so that a world move costs no matrix inverse per frame: for one axis, the
    // row of the parent's matrix giving that world coordinate and the local step of one world unit
    // along it; for the whole position, the inverse matrix.
    ObjectId m_parentId;
    uint64_t m_parentVersion = 0;
    glm::vec4 m_axisRow{0.0f};
    glm::vec3 m_axisStep{0.0f};
    glm::mat4 m_worldToParent{1.0f};
    glm::vec3 m_from{0};
    glm::vec3 m_to{0};
    float m_duration = 0;
    float m_delay = 0;
    // Sums of frame times are kept in double and ends allow a microsecond of rounding, so that a
    // one-second tween at 60 frames a second ends on the 60th frame.
    double m_delayLeft = 0;
    double m_runTime = 0;  // seconds into the current run
    int m_loops = 1;       // runs in all; negative = endless
    int m_completedLoops = 0;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Easing::Default;
    double m_madeAt = 0;
    bool m_advanced = false;  // has had its first step
    bool m_started = false;   // the delay is over and the start value was read
    bool m_paused = false;
    bool m_alive = true;
    std::function<void()> m_onComplete;
};

}  // namespace engine
