#pragma once
// The engine's clocks. Game time is the sum of the frame times (scaled), kept in double and the same
// for a whole frame; the real-time clock runs on regardless of the time scale (simulated from the
// frame count in headless runs, so a run repeats exactly).

#include <cstdint>

namespace engine {

class Time {
public:
    static float time() { return static_cast<float>(s_time); }
    static double timeAsDouble() { return s_time; }
    static float deltaTime() { return s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float timeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    static int frameCount() { return s_frameCount; }
    static float realtimeSinceStartup() { return static_cast<float>(s_realtime); }
    static double realtimeAsDouble() { return s_realtime; }
    static constexpr float fixedDeltaTime = 0.02f;

    // Frames per second the window caps itself at (headless runs ignore it).
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    // Engine side: called once at the start of each frame with that frame's unscaled duration and the
    // real-time clock's reading.
    static void BeginFrame(double unscaledDelta, double realtime);
    // Back to the state at start-up (tests, a new world).
    static void Reset();

private:
    static inline double s_time = 0;
    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline float s_timeScale = 1;
    static inline int s_frameCount = 0;
    static inline double s_realtime = 0;
    static inline int s_targetFrameRate = -1;
};

}  // namespace engine
