/*
 * Turns a frequency and a Q into the normalised coefficients of a second-order recursive filter
 * and runs samples through it one at a time. Set writes only coefficients and Process only the
 * history, so the two can alternate on every sample. Samples must arrive in order, since each
 * output depends on the two inputs and two outputs before it.
 */
#include "tools/soundgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/soundgen/Signal.h"

namespace peckish::soundgen {

Biquad::Biquad(Shape shape, double frequencyHz, double q) : m_shape(shape) {
    Set(frequencyHz, q);
}

void Biquad::Set(double frequencyHz, double q) {
    // Kept below Nyquist and above zero, so a sweep that overshoots cannot make the filter unstable.
    double nyquist = Signal::kSampleRate / 2.0;
    // With a rate of 44100 Hz the ceiling is 20947.5 Hz, so a request for 30000 Hz is computed at
    // that frequency.
    double f = std::clamp(frequencyHz, 10.0, nyquist * 0.95);
    q = std::max(q, 0.05);
    double w = 2.0 * std::numbers::pi * f / Signal::kSampleRate;
    double cosw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (m_shape) {
        case Shape::LowPass:
            b0 = (1 - cosw) / 2;
            b1 = 1 - cosw;
            b2 = (1 - cosw) / 2;
            break;
        case Shape::HighPass:
            b0 = (1 + cosw) / 2;
            b1 = -(1 + cosw);
            b2 = (1 + cosw) / 2;
            break;
        case Shape::BandPass:  // unity gain at the centre frequency
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing through by a0 here spares Process a division per sample.
    double a0 = 1 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2 * cosw / a0;
    m_a2 = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
    double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return static_cast<float>(y);
}

}  // namespace peckish::soundgen
