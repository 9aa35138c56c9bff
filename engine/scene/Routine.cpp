/*
 * Drives coroutines from one suspension to the next: a co_await stores a RoutineWait in the
 * promise, and the frame or end-of-frame pass reads it to decide whether to resume. Start moves
 * the frame out of the Routine into a shared RoutineState, and Finish destroys it there. The done,
 * running and stopRequested flags of that state keep a frame from being destroyed while its code
 * is on the stack.
 */
#include "engine/scene/Routine.h"

#include <exception>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Rethrowing recovers the type of the current exception. Swallowing it here lets the coroutine
    // reach its final suspend, so ResumeOne finishes it like a routine that returned.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Exception("routine failed");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    // The deadline is absolute: at 12.0 s a wait of 0.5 gives resumeAt 12.5, and the first frame
    // pass at or past that time resumes it.
    wait = RoutineWait{RoutineWait::Kind::Seconds, Time::timeAsDouble() + w.seconds, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForNextFrame) {
    wait = RoutineWait{RoutineWait::Kind::NextFrame, 0, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = RoutineWait{RoutineWait::Kind::EndOfFrame, 0, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
    wait = RoutineWait{RoutineWait::Kind::Until, 0, w.condition};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const RoutineHandle& other) {
    std::shared_ptr<RoutineState> state = other.state();
    // The lambda shares the state, so it can still read done after the runner has dropped the
    // other routine. An empty handle counts as ended.
    wait = RoutineWait{RoutineWait::Kind::Routine, 0, [state] { return !state || state->done; }};
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

RoutineRunner::~RoutineRunner() {
    StopAll();
}

RoutineHandle RoutineRunner::Start(Routine routine, ObjectId host) {
    auto state = std::make_shared<RoutineState>();
    state->coroutine = routine.Release();
    state->host = host;
    if (!state->coroutine) {
        state->done = true;
        return RoutineHandle(state);
    }
    // The coroutine is created suspended, so this call runs the first stretch of its body.
    ResumeOne(state);
    if (!state->done) m_routines.push_back(state);
    return RoutineHandle(state);
}

void RoutineRunner::Finish(RoutineState& state) {
    // Set before destroy(): destructors of the routine's locals may call Stop on this routine,
    // which then returns early instead of destroying the frame twice.
    state.done = true;
    if (state.coroutine) {
        state.coroutine.destroy();
        state.coroutine = {};
    }
}

void RoutineRunner::ResumeOne(const std::shared_ptr<RoutineState>& state) {
    state->running = true;
    state->coroutine.resume();
    state->running = false;
    if (state->coroutine.done() || state->stopRequested) Finish(*state);
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    RoutineState* state = handle.state().get();
    if (!state || state->done) return;
    if (state->running) {
        state->stopRequested = true;  // it is on the stack: finish once it suspends
        return;
    }
    Finish(*state);
}

void RoutineRunner::StopAllOf(ObjectId host) {
    for (auto& state : m_routines) {
        if (state->host == host && !state->done) Stop(RoutineHandle(state));
    }
}

void RoutineRunner::StopAll() {
    for (auto& state : m_routines) {
        if (!state->done) Stop(RoutineHandle(state));
    }
    Compact();
}

bool RoutineRunner::IsDue(const RoutineState& state, double gameTime) const {
    const RoutineWait& wait = state.coroutine.promise().wait;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Seconds:
            return gameTime >= wait.resumeAt;
        case RoutineWait::Kind::EndOfFrame:
            // Left to ResumeEndOfFramePass, which selects this kind itself.
            return false;
        case RoutineWait::Kind::Until:
        case RoutineWait::Kind::Routine:
            return !wait.condition || wait.condition();
    }
    return false;
}

void RoutineRunner::ResumePass(const std::function<bool(const RoutineState&)>& due) {
    // Routines started during the pass lie beyond n and wait for the next one.
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, because a resumed routine may call Start and make the vector
        // reallocate.
        std::shared_ptr<RoutineState> state = m_routines[i];
        if (state->done) continue;
        if (!Object::Resolve(state->host)) {
            Finish(*state);
            continue;
        }
        // A filtered host's routine stays in the list and is tested again next pass; its time
        // deadline is not extended.
        if (m_hostFilter && !m_hostFilter(state->host)) continue;
        if (due(*state)) ResumeOne(state);
    }
    Compact();
}

void RoutineRunner::ResumeFramePass(double gameTime) {
    ResumePass([this, gameTime](const RoutineState& s) { return IsDue(s, gameTime); });
}

void RoutineRunner::ResumeEndOfFramePass() {
    ResumePass([](const RoutineState& s) {
        return s.coroutine.promise().wait.kind == RoutineWait::Kind::EndOfFrame;
    });
}

void RoutineRunner::Compact() {
    std::erase_if(m_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

}  // namespace engine
