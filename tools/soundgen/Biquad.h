#pragma once
// A second-order filter (the usual low-pass, high-pass and band-pass shapes). Its shape may be changed
// between samples, which is how the sweeps of the effects are made.

namespace peckish::soundgen {

class Biquad {
public:
    enum class Shape { LowPass, HighPass, BandPass };

    Biquad(Shape shape, double frequencyHz, double q);

    // Recomputes the coefficients; the filter's memory is kept, so a sweep stays smooth.
    void Set(double frequencyHz, double q);
    float Process(float x);

private:
    Shape m_shape;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

}  // namespace peckish::soundgen
