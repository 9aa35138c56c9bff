/*
 * Checks that an instant and a UTC offset survive being written as ISO 8601 text and parsed again.
 */
#include "engine/io/WallClock.h"

#include <gtest/gtest.h>

namespace {

using engine::WallClock;

TEST(WallClock, FormatIso8601ReadsBackToTheSameInstantAndOffset) {
    struct Case {
        // Seconds since 1970 in UTC; the offset below is in minutes, so 330 is written +05:30.
        int64_t unix;
        int offset;
        const char* text;
    };
    const Case cases[] = {
        {1798761600, 0, "2027-01-01T00:00:00Z"},
        {1798761600, 330, "2027-01-01T05:30:00+05:30"},
        {1798761600, -240, "2026-12-31T20:00:00-04:00"},
        {951782400, -45, "2000-02-28T23:15:00-00:45"},  // before a leap day
        {0, 0, "1970-01-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        const std::string text = WallClock::FormatIso8601(c.unix, c.offset);
        EXPECT_EQ(text, c.text);
        // Both start at -1 because 0 is an expected result and would hide an output left unset.
        int64_t unix = -1;
        int offset = -1;
        std::string error;
        ASSERT_TRUE(WallClock::ParseIso8601(text, &unix, &offset, &error)) << text << ": " << error;
        EXPECT_EQ(unix, c.unix) << text;
        EXPECT_EQ(offset, c.offset) << text;
    }
}

}  // namespace
