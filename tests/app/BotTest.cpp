// The bot's model of a launch and the checker's level ranges.

#include <gtest/gtest.h>

#include "app/bot/Bot.h"
#include "app/runner/Options.h"
#include "game/level/PhysicsTuning.h"

namespace peckish {
namespace {

TEST(BotTest, LaunchRiseMatchesTheMeasuredApexes) {
    // The physics tests measure these rises on the real bird; the bot's stepping must agree closely
    // enough to aim a launch inside one block.
    for (const LaunchApex& apex : PhysicsTuning::LaunchApexes) {
        EXPECT_NEAR(bot::RiseOf(apex.speed), apex.height, 0.35f) << apex.speed;
        EXPECT_NEAR(bot::SpeedForRise(bot::RiseOf(apex.speed)), apex.speed, 0.05f) << apex.speed;
    }
    EXPECT_EQ(bot::RiseOf(0), 0);
    EXPECT_EQ(bot::RiseOf(-5), 0);
}

TEST(BotTest, LevelRanges) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    const Case cases[] = {{"7", true, 7, 7},      {"1-200", true, 1, 200}, {"5-5", true, 5, 5},
                          {"0", false, 0, 0},     {"9-3", false, 0, 0},    {"-3", false, 0, 0},
                          {"1-", false, 0, 0},    {"a-b", false, 0, 0},    {"", false, 0, 0},
                          {"1-2-3", false, 0, 0}, {"9999999", false, 0, 0}};
    for (const Case& c : cases) {
        int first = 0, last = 0;
        EXPECT_EQ(app::ParseLevelRange(c.text, &first, &last), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        }
    }
}

}  // namespace
}  // namespace peckish
