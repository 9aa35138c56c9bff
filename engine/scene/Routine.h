#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine` that waits
// with co_await:
//
//     engine::Routine Blink(Thing* t) {
//         co_await engine::WaitForSeconds{0.5f};   // game time
//         co_await engine::WaitForNextFrame{};
//         co_await engine::WaitForEndOfFrame{};    // after rendering, before destruction
//         const engine::WaitUntil ready{[t] { return t->ready; }};
//         co_await ready;                          // a named local, see await_transform
//         co_await other;                          // a RoutineHandle: until that routine ends
//     }
//
// A host (a behaviour, or the routine host object) starts it through a RoutineRunner; starting runs
// it at once up to its first wait.

#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "engine/scene/Coroutine.h"

#include "engine/scene/Object.h"

namespace engine {

struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class RoutineHandle;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, EndOfFrame, Until, Routine };
    Kind kind = Kind::NextFrame;
    double resumeAt = 0;  // Seconds: game time at which it resumes
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForNextFrame);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(const WaitUntil& w);
        // g++ 12 destroys a non-trivial temporary in a co_await operand twice: wait on a named
        // WaitUntil (`const WaitUntil ready{...}; co_await ready;`).
        std::suspend_always await_transform(WaitUntil&& w) = delete;
        std::suspend_always await_transform(const RoutineHandle& other);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle;
};

// Shared state of one started routine.
struct RoutineState {
    Routine::Handle coroutine;
    ObjectId host;
    bool done = false;
    bool stopRequested = false;
    bool running = false;
};

// A started routine: tells whether it has ended; awaitable from another routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : m_state(std::move(state)) {}
    bool done() const { return !m_state || m_state->done; }
    bool valid() const { return m_state != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return m_state; }

private:
    std::shared_ptr<RoutineState> m_state;
};

// Runs the routines of one world: the frame pass after animators and tweens, and the end-of-frame pass.
class RoutineRunner {
public:
    ~RoutineRunner();

    // Runs the routine at once up to its first wait; a routine that ends there is not kept.
    RoutineHandle Start(Routine routine, ObjectId host);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(ObjectId host);
    void StopAll();

    // Resumes every routine whose wait is over (not end-of-frame waits); routines started during the
    // pass wait for the next one.
    void ResumeFramePass(double gameTime);
    void ResumeEndOfFramePass();

    size_t Count() const { return m_routines.size(); }
    // Whether a host may run its routines now (the world says no for objects marked for destruction).
    void SetHostFilter(std::function<bool(ObjectId)> filter) { m_hostFilter = std::move(filter); }

private:
    void ResumePass(const std::function<bool(const RoutineState&)>& due);
    void ResumeOne(const std::shared_ptr<RoutineState>& state);
    void Finish(RoutineState& state);
    bool IsDue(const RoutineState& state, double gameTime) const;
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> m_routines;
    std::function<bool(ObjectId)> m_hostFilter;
};

}  // namespace engine
