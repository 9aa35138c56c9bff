/*
 * Keeps three lists of callbacks and runs them from Update, which advances the tick counter once
 * per call. Frame and timer entries store an absolute due point, so adding one only computes that
 * point and appends. Update walks the frame list, then the timer list, then calls the per-tick
 * updators in the order they were added. Callbacks may add or remove frame and timer entries while
 * the walk is running.
 */
#include "game/services/Scheduler.h"

#include <algorithm>

#include "engine/io/Time.h"

namespace peckish {

Scheduler& Scheduler::Instance() {
    static Scheduler* instance = new Scheduler();  // lives to the end of the process
    return *instance;
}

Scheduler::~Scheduler() {
    Reset();
}

void Scheduler::Reset() {
    _frameDelegates.clear();
    _timeSchedulers.clear();
    _updateScheduler.clear();
    // Due ticks are absolute, so the counter can restart only because the frame entries were
    // cleared with it.
    _curFrame = 0;
    _curAllotID = 0;
}

void Scheduler::AddFrame(uint32_t frame, bool loop, OnScheduler callback) {
    FrameScheduler entry;
    // One counter serves both frame and timer entries, so ids within a list may have gaps but
    // still rise from front to back, which Update's search relies on.
    entry.ID = ++_curAllotID;
    entry.Frame = frame;
    // At tick 10, a frame of 3 is due at tick 13. Duplicates are accepted here, unlike in
    // AddTimer.
    entry.RealFrame = _curFrame + frame;
    entry.IsLoop = loop;
    entry.Callback = callback;
    _frameDelegates.push_back(entry);
}

void Scheduler::RemoveFrame(const OnScheduler& callback) {
    auto it = std::find_if(_frameDelegates.begin(), _frameDelegates.end(),
                           [&](const FrameScheduler& e) { return e.Callback == callback; });
    if (it != _frameDelegates.end()) _frameDelegates.erase(it);
}

bool Scheduler::IsAddTimer(float time, bool loop, const OnScheduler& callback) const {
    return std::any_of(_timeSchedulers.begin(), _timeSchedulers.end(), [&](const TimeScheduler& e) {
        // Times are compared exactly, so one callback may hold a 0.5 s and a 1 s timer together.
        return e.Callback == callback && e.Time == time && e.IsLoop == loop;
    });
}

void Scheduler::AddTimer(float time, bool loop, OnScheduler callback) {
    if (IsAddTimer(time, loop, callback)) return;
    TimeScheduler entry;
    entry.ID = ++_curAllotID;
    entry.Time = time;
    entry.RealTime = engine::Time::time() + time;
    entry.IsLoop = loop;
    entry.Callback = callback;
    _timeSchedulers.push_back(entry);
}

void Scheduler::RemoveTimer(const OnScheduler& callback) {
    if (!callback) return;
    auto it = std::find_if(_timeSchedulers.begin(), _timeSchedulers.end(),
                           [&](const TimeScheduler& e) { return e.Callback == callback; });
    // Takes out only the oldest match, whatever its interval; other timers with this callback
    // stay.
    if (it != _timeSchedulers.end()) _timeSchedulers.erase(it);
}

void Scheduler::AddUpdator(OnScheduler callback) {
    _updateScheduler.push_back(callback);
}

void Scheduler::RemoveUpdator(const OnScheduler& callback) {
    auto it = std::find(_updateScheduler.begin(), _updateScheduler.end(), callback);
    if (it != _updateScheduler.end()) _updateScheduler.erase(it);
}

void Scheduler::Update() {
    ++_curFrame;

    // Newest first over the entries present at the start of the walk. Ids grow in list order, so
    // the walk goes by id: a callback may add entries (examined next tick) or remove any entry, its
    // own included, and every entry present at the start and still present is examined once.
    auto walk = [](auto& list, auto isDue, auto rearm) {
        if (list.empty()) return;
        const uint32_t maxId = list.back().ID;
        // Widened to 64 bits so that adding one to the largest 32-bit id cannot wrap to 0 and end
        // the walk at once.
        uint64_t bound = static_cast<uint64_t>(maxId) + 1;  // examine ids below this, highest first
        size_t i = list.size();
        for (;;) {
            if (i > list.size()) i = list.size();
            while (i > 0 && list[i - 1].ID >= bound)
                --i;
            if (i == 0) return;
            const uint32_t id = list[i - 1].ID;
            bound = id;
            if (!isDue(list[i - 1])) {
                --i;
                continue;
            }
            // Called through a copy, because the callback may erase its own entry or make the
            // vector reallocate.
            OnScheduler callback = list[i - 1].Callback;
            callback();
            // Find the entry again: usually where it was.
            size_t at = i - 1;
            if (at >= list.size() || list[at].ID != id) {
                auto it = std::lower_bound(list.begin(), list.end(), id,
                                           [](const auto& e, uint32_t v) { return e.ID < v; });
                if (it == list.end() || it->ID != id) {
                    // The entry removed itself; the position found equals the number of entries
                    // with smaller ids, so the walk resumes just below it.
                    i = static_cast<size_t>(it - list.begin());
                    continue;
                }
                at = static_cast<size_t>(it - list.begin());
            }
            if (list[at].IsLoop) {
                rearm(list[at]);
            } else {
                list.erase(list.begin() + static_cast<long>(at));
            }
            i = at;
        }
    };

    const uint32_t now = _curFrame;
    // Rearming adds the interval to the old due point, not to the present, so lateness does not
    // build up: a 1 s timer due at 10.0 and run at 10.3 is next due at 11.0.
    walk(
        _frameDelegates, [now](const FrameScheduler& e) { return e.RealFrame <= now; },
        [](FrameScheduler& e) { e.RealFrame += e.Frame; });
    const float clock = engine::Time::time();
    walk(
        _timeSchedulers, [clock](const TimeScheduler& e) { return e.RealTime <= clock; },
        [](TimeScheduler& e) { e.RealTime += e.Time; });

    // The size is read again at each step, so an updator added by a callback already runs in this
    // tick.
    for (size_t i = 0; i < _updateScheduler.size(); ++i) {
        OnScheduler callback = _updateScheduler[i];
        callback();
    }
}

}  // namespace peckish
