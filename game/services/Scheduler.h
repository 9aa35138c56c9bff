#pragma once
// The game's single source of delayed and repeated calls: after a number of ticks, after seconds of
// game clock, or every tick. The game controller ticks it once a frame, first thing in its update.

#include <cstdint>
#include <vector>

#include "game/services/OnScheduler.h"

namespace peckish {

struct FrameScheduler {
    uint32_t ID = 0;
    uint32_t Frame = 0;      // interval in ticks
    uint32_t RealFrame = 0;  // tick at which it is next due
    bool IsLoop = false;
    OnScheduler Callback;
};

struct TimeScheduler {
    uint32_t ID = 0;
    float RealTime = 0;  // game-clock second at which it is next due
    float Time = 0;      // interval in seconds
    bool IsLoop = false;
    OnScheduler Callback;
};

class Scheduler {
public:
    static Scheduler& Instance();

    ~Scheduler();

    void Update();
    void AddFrame(uint32_t frame, bool loop, OnScheduler callback);
    void RemoveFrame(const OnScheduler& callback);
    void AddTimer(float time, bool loop, OnScheduler callback);
    bool IsAddTimer(float time, bool loop, const OnScheduler& callback) const;
    void RemoveTimer(const OnScheduler& callback);
    void AddUpdator(OnScheduler callback);
    void RemoveUpdator(const OnScheduler& callback);

    // Empties the lists and counters (a fresh game in tests).
    void Reset();

    size_t frameCount() const { return _frameDelegates.size(); }
    size_t timerCount() const { return _timeSchedulers.size(); }
    size_t updatorCount() const { return _updateScheduler.size(); }
    uint32_t curFrame() const { return _curFrame; }
    uint32_t lastAllotID() const { return _curAllotID; }

private:
    std::vector<FrameScheduler> _frameDelegates;
    std::vector<TimeScheduler> _timeSchedulers;
    std::vector<OnScheduler> _updateScheduler;
    uint32_t _curFrame = 0;
    uint32_t _curAllotID = 0;
};

}  // namespace peckish
