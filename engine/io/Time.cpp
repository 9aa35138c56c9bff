/*
 * Game time adds the double product itself, not the float kept in s_deltaTime, so the rounding of
 * the published step does not build up from frame to frame.
 */
#include "engine/io/Time.h"

namespace engine {

void Time::BeginFrame(double unscaledDelta, double realtime) {
    ++s_frameCount;
    s_unscaledDeltaTime = static_cast<float>(unscaledDelta);
    double scaled = unscaledDelta * s_timeScale;
    s_deltaTime = static_cast<float>(scaled);
    s_time += scaled;
    s_realtime = realtime;
}

void Time::Reset() {
    s_time = 0;
    s_deltaTime = 0;
    s_unscaledDeltaTime = 0;
    s_timeScale = 1;
    s_frameCount = 0;
    s_realtime = 0;
    s_targetFrameRate = -1;
}

}  // namespace engine
