/*
 * Compares two routes from a number to its text: std::to_chars on one side, fmt's digits passed
 * through LayoutAsToChars on the other. Hand-picked values come first, then a repeatable series of
 * generated ones, as doubles and as floats. The results are compared as strings, so NaN and
 * negative zero are checked as strictly as the rest. A last test settles which texts ReadDouble
 * accepts.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "engine/io/NumberLayout.h"
#include "engine/io/NumberText.h"

// The browser build writes numbers from fmt's shortest digits laid out by LayoutAsToChars; the
// desktop build writes std::to_chars. Traces and stored JSON are compared across the two, so the
// layout must give to_chars' bytes for every value.

namespace {

// to_chars writes no terminating zero, so the string is cut at the returned end pointer. The
// shortest form of a double takes about two dozen characters, well within the 64.
template <class T>
std::string ToChars(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The digits are made from the value in its own type, before the cast: 0.1f gives "0.1", while the
// same value as a double would give 0.10000000149011612. The cast itself is exact for a float.
template <class T>
std::string Layout(T value) {
    return engine::LayoutAsToChars(fmt::format("{}", value), static_cast<double>(value));
}

TEST(NumberText, LayoutMatchesToCharsAtTheNotationBoundaries) {
    // Powers of ten on both sides of the switch between plain and exponent notation, the smallest
    // subnormal 5e-324, the limits, and 9007199254740993, which is 2^53 + 1 and is rounded to a
    // neighbour when stored.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -1.5,
                              0.1,
                              0.001,
                              0.0001,
                              1e-5,
                              123.45,
                              1e15,
                              1e16,
                              1e20,
                              1e21,
                              1e22,
                              1.5e300,
                              5e-324,
                              1e-7,
                              12e-7,
                              100.0,
                              123456.0,
                              1e100,
                              2.5e-10,
                              9007199254740993.0,
                              123456789012345680000.0,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double v : doubles)
        EXPECT_EQ(Layout(v), ToChars(v)) << fmt::format("{}", v);
    const float floats[] = {0.0f,   -0.0f,       0.1f,        1e-5f, 3.4e38f,      1.17549435e-38f,
                            1e-45f, 16777216.0f, 1e7f,        1e8f,  123456789.0f, 0.3f,
                            -2.75f, 60.0f,       1.0f / 60.0f};
    for (float v : floats)
        EXPECT_EQ(Layout(v), ToChars(v)) << fmt::format("{}", v);
}

TEST(NumberText, LayoutMatchesToCharsOnRandomBitPatterns) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated from the
    // bits it prints.
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        uint64_t bits = random();
        double d;
        // Copying the bits reaches subnormals, infinities and NaNs, which converting an integer to
        // a double would not.
        std::memcpy(&d, &bits, sizeof d);
        ASSERT_EQ(Layout(d), ToChars(d)) << bits;
        uint32_t fbits = static_cast<uint32_t>(bits >> 16);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        ASSERT_EQ(Layout(f), ToChars(f)) << fbits;
        // Values of the sizes a game writes: positions, times, scores.
        double scaled = static_cast<double>(bits % 2000001) / 1000.0 - 1000.0;
        // The remainder runs from 0 to 2000000, so these values lie between -1000 and 1000 in
        // steps of a thousandth.
        ASSERT_EQ(Layout(scaled), ToChars(scaled)) << scaled;
        ASSERT_EQ(Layout(static_cast<float>(scaled)), ToChars(static_cast<float>(scaled))) << scaled;
    }
}

TEST(NumberText, ReadDoubleTakesWholeNumbersOnly) {
    double v = 0;
    EXPECT_TRUE(engine::ReadDouble("0.25", &v));
    EXPECT_EQ(v, 0.25);
    EXPECT_TRUE(engine::ReadDouble("-1e-05", &v));
    EXPECT_EQ(v, -1e-05);
    // "1x" and "1 " begin with a valid number and are still refused, so the whole text has to be
    // used up.
    for (const char* bad : {"", "+1", " 1", "1 ", "1x", "x"})
        EXPECT_FALSE(engine::ReadDouble(bad, &v)) << bad;
}

}  // namespace
