#pragma once
// A vibration as the desktop shows it: the game's view shakes for the vibration's duration, as
// strongly as it was asked to. The window reads amplitude() each frame to offset its view; headless
// runs only keep the numbers. A new vibration replaces the one running, as a phone's vibrator does.

#include <cstdint>

namespace engine::platform {

class ViewShake {
public:
    // The strongest vibration; strengths are clamped to 0..kMaxStrength.
    static constexpr int32_t kMaxStrength = 255;

    // A duration of 0 or less, or a strength of 0 or less, starts no shake (it is still counted).
    void Start(int64_t durationMs, int32_t strength, double now);
    // Moves the shake on to `now` (seconds on the same clock as Start).
    void Update(double now);

    bool active() const { return remaining() > 0; }
    // 0..1 while active, 0 after.
    float amplitude() const;
    // Seconds left.
    double remaining() const;
    int64_t durationMs() const { return m_durationMs; }
    int32_t strength() const { return m_strength; }
    // Vibrations started so far.
    int count() const { return m_count; }

private:
    int64_t m_durationMs = 0;
    int32_t m_strength = 0;
    double m_start = 0;
    double m_now = 0;
    int m_count = 0;
};

}  // namespace engine::platform
