/*
 * Steps one value of a transform, or a plain wait, through a delay and one or more eased runs.
 * Advance drives it: it checks that the target still lives, uses up the delay, reads the start
 * value, then counts whole runs and hands the remainder to ApplyRun, which writes the eased value.
 * Natural completion and Kill(true) both end in Finish, which runs the callback, while Kill(false)
 * or a lost target drops the callback unrun. Once m_alive is false it is never set again, and the
 * chaining setters then change nothing.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/GameObject.h"

namespace engine {

// A negative, zero or non-finite duration becomes 0, which Advance treats as a tween that ends as
// soon as it starts.
Tween::Tween(Property property, Transform* target, const glm::vec3& to, float duration, double madeAt)
    : m_property(property),
      m_target(target),
      m_to(to),
      m_duration(std::isfinite(duration) && duration > 0 ? duration : 0.0f),
      m_madeAt(madeAt) {}

Tween* Tween::Inert() {
    // Never freed: handles may still point at it during static destruction.
    static Tween* inert = [] {
        auto* t = new Tween(Property::None, nullptr, glm::vec3(0), 0, 0);
        t->m_alive = false;
        return t;
    }();
    return inert;
}

Tween* Tween::SetEase(Ease ease) {
    if (m_alive) m_ease = ease;
    return this;
}

// Setting a delay again before the start restarts the countdown in full, whatever had already
// elapsed.
Tween* Tween::SetDelay(float seconds) {
    if (m_alive && !m_started) {
        m_delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
        m_delayLeft = m_delay;
    }
    return this;
}

// A count of 0 becomes 1 and any negative count becomes -1, so m_loops is never 0.
Tween* Tween::SetLoops(int loops, LoopType type) {
    if (m_alive && !m_started) {
        m_loops = loops < 0 ? -1 : std::max(loops, 1);
        m_loopType = type;
    }
    return this;
}

Tween* Tween::SetLink(const Object* owner) {
    if (m_alive) {
        m_link = Ref<Object>(const_cast<Object*>(owner));
        m_linked = true;
    }
    return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
    if (m_alive) m_onComplete = std::move(callback);
    return this;
}

// m_linked tells a tween that never had a link from one whose owner has gone. An interval has no
// target to lose, so only its link can end it. A target whose object is waiting to be destroyed
// already counts as gone.
bool Tween::TargetAlive() const {
    if (m_linked && !m_link) return false;
    if (m_property == Property::None) return true;
    Transform* t = m_target.get();
    return t && !(t->gameObject() && t->gameObject()->destroyPending());
}

// Meaningful only for the three single-axis properties; anything else also gives 2.
int Tween::Axis() const {
    return m_property == Property::WorldX ? 0 : m_property == Property::WorldY ? 1 : 2;
}

void Tween::RefreshParent(const Transform* parent) {
    if (parent->id() == m_parentId && parent->worldVersion() == m_parentVersion) return;
    m_parentId = parent->id();
    m_parentVersion = parent->worldVersion();
    const glm::mat4& toWorld = parent->localToWorldMatrix();
    m_worldToParent = glm::inverse(toWorld);
    if (m_property == Property::WorldPosition) return;
    int axis = Axis();
    // glm matrices are indexed by column, so this gathers one row. With a parent scaled by 2 at
    // the origin and WorldX, the row is (2, 0, 0, 0) and the step (0.5, 0, 0): a local x of 1
    // reads as world 2, and reaching world 5 adds 3 * 0.5, giving local 2.5.
    m_axisRow = glm::vec4(toWorld[0][axis], toWorld[1][axis], toWorld[2][axis], toWorld[3][axis]);
    m_axisStep = glm::vec3(m_worldToParent[axis]);
}

glm::vec3 Tween::ReadValue() {
    Transform* t = m_target.get();
    if (m_property == Property::None) return glm::vec3(0);
    if (m_property == Property::LocalScale) return t->localScale();
    return t->position();
}

// Uses the target without a null check, so callers must have passed TargetAlive first.
void Tween::WriteValue(const glm::vec3& v) {
    Transform* t = m_target.get();
    if (m_property == Property::None) return;
    if (m_property == Property::LocalScale) {
        t->SetLocalScale(v);
        return;
    }
    const Transform* parent = t->parent();
    glm::vec3 local = t->localPosition();
    if (m_property == Property::WorldPosition) {
        if (parent) RefreshParent(parent);
        t->SetLocalPosition(parent ? glm::vec3(m_worldToParent * glm::vec4(v, 1.0f)) : v);
        return;
    }
    // One world coordinate; the other two stay where other code put them.
    int axis = Axis();
    if (!parent) {
        local[axis] = v[axis];
    } else {
        RefreshParent(parent);
        float now = glm::dot(m_axisRow, glm::vec4(local, 1.0f));
        local += (v[axis] - now) * m_axisStep;
    }
    t->SetLocalPosition(local);
}

void Tween::ApplyRun(double runTime) {
    if (m_property == Property::None) return;
    float t = m_duration > 0 ? static_cast<float>(runTime / m_duration) : 1.0f;
    // Odd runs of a yo-yo retrace the same curve in reverse. From 2 to 6 with linear ease, a
    // quarter of the way back evaluates at 0.75 and gives 5.
    bool backwards = m_loopType == LoopType::Yoyo && (m_completedLoops % 2) == 1;
    float e = Easing::Evaluate(m_ease, backwards ? 1.0f - t : t);
    WriteValue(m_from + (m_to - m_from) * e);
}

// A yo-yo with an even number of runs finishes where it began, so m_from must have been read
// before this is called.
glm::vec3 Tween::FinalValue() const {
    if (m_loops > 0 && m_loopType == LoopType::Yoyo && m_loops % 2 == 0) return m_from;
    return m_to;
}

void Tween::Finish() {
    // Cleared before the callback runs, so a Kill from inside it returns at once and cannot
    // complete the tween twice.
    m_alive = false;
    if (m_onComplete) {
        // Moved out first: the callback may make tweens, kill this one or destroy objects.
        std::function<void()> callback = std::move(m_onComplete);
        m_onComplete = nullptr;
        callback();
    }
}

void Tween::Kill(bool complete) {
    if (!m_alive) return;
    if (!complete) {
        m_alive = false;
        m_onComplete = nullptr;
        return;
    }
    if (TargetAlive() && m_property != Property::None) {
        // Killed before its start, the tween has no start value yet; an even yo-yo would otherwise
        // jump to the default zero.
        if (!m_started) m_from = ReadValue();
        m_started = true;
        WriteValue(FinalValue());
    }
    Finish();
}

namespace {
constexpr double kEndSlack = 1e-6;  // seconds
}  // namespace

bool Tween::Advance(double dt, double now) {
    if (!m_alive) return false;
    if (!TargetAlive()) {
        m_alive = false;
        m_onComplete = nullptr;
        return false;
    }
    if (!m_advanced) {
        // The first step covers only the time since the tween was made.
        m_advanced = true;
        // A tween made at 10.0 and first stepped at 10.0 gets 0 seconds. The inner max keeps the
        // upper bound from falling below the lower one.
        dt = std::clamp(now - m_madeAt, 0.0, std::max(dt, 0.0));
    }
    if (m_paused || !(dt >= 0)) return true;
    if (m_delayLeft > 0) {
        if (dt < m_delayLeft - kEndSlack) {
            m_delayLeft -= dt;
            return true;
        }
        // Time left over from the delay goes into the first run: 0.1 of delay and a step of 0.25
        // leave 0.15. The slack can let the delay end slightly early, hence the floor at 0.
        dt = std::max(0.0, dt - m_delayLeft);
        m_delayLeft = 0;
    }
    if (!m_started) {
        m_started = true;
        if (m_property != Property::None) m_from = ReadValue();
    }
    if (m_duration <= 0) {
        // Nothing to spread over time: every run ends at once.
        if (m_property != Property::None) WriteValue(FinalValue());
        Finish();
        return false;
    }
    m_runTime += dt;
    if (m_runTime >= m_duration - kEndSlack) {
        // Whole runs that ended in this step (more than one after a long frame).
        double ended = std::max(1.0, std::floor((m_runTime + kEndSlack) / m_duration));
        if (m_loops > 0 && m_completedLoops + ended >= m_loops) {
            m_completedLoops = m_loops;
            if (m_property != Property::None) WriteValue(FinalValue());
            Finish();
            return false;
        }
        m_runTime = std::max(0.0, m_runTime - ended * m_duration);
        // Capped only after the run time has lost all its whole runs. An endless tween's count is
        // at most 2^30 here, so adding 1e9 still fits an int.
        ended = std::min(ended, 1e9);
        m_completedLoops += static_cast<int>(ended);
        // Endless loops keep counting without overflowing; an even step keeps the yo-yo's direction.
        if (m_completedLoops > (1 << 30)) m_completedLoops -= 1 << 30;
    }
    ApplyRun(m_runTime);
    return true;
}

}  // namespace engine
