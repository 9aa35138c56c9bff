#pragma once
// A bus message's data: an array of boxed 32-bit integers or floats. A message without data carries
// an empty array. Receivers check the length before reading an element.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace peckish {

class Boxed {
public:
    static Boxed Int(int32_t v) { return Boxed(v); }
    static Boxed Float(float v) { return Boxed(v); }
    bool isInt() const { return m_isInt; }
    bool isFloat() const { return !m_isInt; }
    // The value as its own type; an int read as float converts, a float read as int truncates.
    int32_t AsInt() const { return m_isInt ? m_int : static_cast<int32_t>(m_float); }
    float AsFloat() const { return m_isInt ? static_cast<float>(m_int) : m_float; }
    bool operator==(const Boxed& o) const {
        return m_isInt == o.m_isInt && (m_isInt ? m_int == o.m_int : m_float == o.m_float);
    }

private:
    explicit Boxed(int32_t v) : m_isInt(true), m_int(v) {}
    explicit Boxed(float v) : m_isInt(false), m_float(v) {}
    bool m_isInt;
    union {
        int32_t m_int;
        float m_float;
    };
};

using Payload = std::vector<Boxed>;

}  // namespace peckish
