/*
 * Holds one timed shake and works out its remaining time and strength from two clock readings.
 */
#include "engine/platform/ViewShake.h"

#include <algorithm>

namespace engine::platform {

void ViewShake::Start(int64_t durationMs, int32_t strength, double now) {
    ++m_count;
    m_start = now;
    m_now = now;
    bool felt = durationMs > 0 && strength > 0;
    m_durationMs = felt ? durationMs : 0;
    m_strength = felt ? std::min(strength, kMaxStrength) : 0;
}

void ViewShake::Update(double now) {
    // An earlier time is ignored, so a running shake never regains time.
    if (now > m_now) m_now = now;
}

double ViewShake::remaining() const {
    // A 50 ms shake started at 10.00 has 0.02 left at 10.03.
    double left = static_cast<double>(m_durationMs) / 1000.0 - (m_now - m_start);
    return left > 0 ? left : 0;
}

float ViewShake::amplitude() const {
    return active() ? static_cast<float>(m_strength) / static_cast<float>(kMaxStrength) : 0.0f;
}

}  // namespace engine::platform
