/*
 * Checks a seeded random generator: equal seeds give equal sequences, ranges keep their bounds,
 * and a separate engine stream does not disturb the gameplay one. The generator is reached through
 * static calls and shared by all tests here, so each test seeds it before drawing. Results then do
 * not depend on the order in which the tests run.
 */
#include "engine/io/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using engine::Random;

// Each round makes one draw of each kind, so a changed order or number of internal draws shows up
// in the list. Integers from 0 to 999 convert to float exactly.
std::vector<float> Draws(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<float> first = Draws(100);
    Random::Seed(42);
    EXPECT_EQ(Draws(100), first);
    Random::Seed(43);
    EXPECT_NE(Draws(100), first);

    // Pinned, so a change of generator or range arithmetic shows here and not as a different level.
    Random::Seed(42);
    std::vector<int> values;
    for (int i = 0; i < 6; ++i)
        values.push_back(Random::Range(0, 100));
    EXPECT_EQ(values, (std::vector<int>{87, 51, 70, 56, 52, 92}));
    // This is the seventh draw after the seed, so it holds only while each int above uses the same
    // amount of the sequence.
    EXPECT_EQ(Random::Value(), 0.794474065f);
}

TEST(Random, IntRangeBounds) {
    Random::Seed(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The upper bound is excluded, so an equal or reversed range holds no number, and the lower
    // argument is returned.
    EXPECT_EQ(Random::Range(5, 2), 5);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 100000; ++i) {
        int v = Random::Range(-3, 7);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 7);
        // Adding 3 maps the values -3 to 6 onto the indexes 0 to 9.
        ++counts[v + 3];
    }
    // 100000 draws over 10 values give 10000 each. The standard deviation is about 95, so 500
    // leaves ample room.
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 500);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which overflows an int if computed as one.
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        EXPECT_EQ(Random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
}

TEST(Random, FloatRangeIsInclusive) {
    Random::Seed(2);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    bool sawZero = false, sawOne = false;
    // Either end comes up rarely, so the loop runs until both were seen, with a limit that lets
    // the test end.
    for (int i = 0; i < 100000000 && !(sawZero && sawOne); ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sawZero |= v == 0.0f;
        sawOne |= v == 1.0f;
    }
    EXPECT_TRUE(sawZero && sawOne) << "both ends are reachable";
    for (int i = 0; i < 10000; ++i) {
        float a = Random::Range(2.0f, 4.0f);
        // Reversed bounds still give a value between the two, unlike the int version.
        float b = Random::Range(4.0f, 2.0f);
        float c = Random::Range(-1e30f, 3e38f);
        ASSERT_TRUE(a >= 2.0f && a <= 4.0f) << a;
        ASSERT_TRUE(b >= 2.0f && b <= 4.0f) << b;
        ASSERT_TRUE(c >= -1e30f && c <= 3e38f) << c;
    }
}

TEST(Random, EngineStreamNeverShiftsGameplayValues) {
    Random::Seed(7);
    std::vector<float> alone = Draws(50);

    Random::Seed(7);
    std::vector<float> gameplay;
    std::vector<float> engineDraws;
    for (int i = 0; i < 50; ++i) {
        // Between 0 and 4 engine draws go before each round, 100 in all, so a shared sequence
        // would shift in an uneven way.
        for (int j = 0; j < i % 5; ++j)
            engineDraws.push_back(Random::Engine().Range(0.0f, 1.0f));
        std::vector<float> one = Draws(1);
        gameplay.insert(gameplay.end(), one.begin(), one.end());
    }
    EXPECT_EQ(gameplay, alone);

    // The engine stream follows the seed too, but is not the gameplay sequence.
    Random::Seed(7);
    std::vector<float> engineAgain;
    for (size_t i = 0; i < engineDraws.size(); ++i)
        engineAgain.push_back(Random::Engine().Range(0.0f, 1.0f));
    EXPECT_EQ(engineAgain, engineDraws);
    // Both lists hold the same number of draws between 0 and 1 after the same seed, so only
    // separate streams make them differ.
    Random::Seed(7);
    std::vector<float> gameplayValues;
    for (size_t i = 0; i < engineDraws.size(); ++i)
        gameplayValues.push_back(Random::Value());
    EXPECT_NE(gameplayValues, engineDraws);
}

}  // namespace
