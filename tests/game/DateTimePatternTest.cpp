// Date-time patterns with English names: the stored free-coin time format, written and read exactly.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/io/Time.h"
#include "engine/io/WallClock.h"
#include "game/progress/DateTimePattern.h"
#include "game/progress/PlayerData.h"

namespace peckish {
namespace {

using engine::WallClock;

constexpr int64_t kDec17 = 1576570085;  // 2019-12-17 08:08:05 UTC, a Tuesday

// Every field of a local time, for comparisons.
auto Fields(const engine::LocalDateTime& t) {
    // Two times compare equal only if the calendar fields, weekday and offset agree as well as the
    // instant, so a result whose parts contradict each other fails the comparison.
    return std::make_tuple(t.unixSeconds, t.utcOffsetMinutes, t.year, t.month, t.day, t.hour, t.minute,
                           t.second, t.millisecond, t.weekday);
}

class DateTimePatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        WallClock::Simulate(kDec17, 60);  // the local zone of these tests: UTC+1
    }
    // The simulated clock is process-wide, so it is put back here; otherwise later tests in the
    // same process would still run at the fixed time.
    void TearDown() override { WallClock::UseSystem(); }

    const DateTimePattern& stored = PlayerData::FreeCoinTimePattern();
};

TEST_F(DateTimePatternTest, WritesEnglishNamesAnUnpaddedDayAndTheOffsetsWholeHours) {
    // The offset is written as whole hours cut toward zero, followed by a fixed 00, while the
    // clock time keeps the full offset. For 330 minutes the clock shows 13:38:05 but the offset
    // reads +0500, so the half hour is lost from the text. For -30 the hours are 00 and the minus
    // sign stays.
    struct Case {
        int64_t unix;
        int offset;
        const char* text;
    } cases[] = {
        {kDec17, 480, "Tue Dec 17 16:08:05 +0800 2019"},
        {kDec17, 330, "Tue Dec 17 13:38:05 +0500 2019"},
        {kDec17, -210, "Tue Dec 17 04:38:05 -0300 2019"},
        {kDec17, -30, "Tue Dec 17 07:38:05 -0000 2019"},
        {1583539200, 0, "Sat Mar 7 00:00:00 +0000 2020"},
        {1583539200 - 1, -600, "Fri Mar 6 13:59:59 -1000 2020"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored.Format(WallClock::FromUnix(c.unix, c.offset)), c.text);
    // The year is padded to four digits even for year 1.
    EXPECT_EQ(stored.Format(DateTimePattern::MinValue()), "Mon Jan 1 00:00:00 +0000 0001");
}

TEST_F(DateTimePatternTest, ReadsTheInstantAndAnswersItInLocalTime) {
    // The offset hours take any two digits, so +9900 is accepted and moves the instant back by 99
    // hours. The last row is the upper edge: 22:59:59 UTC is 23:59:59 in the local zone, the final
    // second of year 9999.
    struct Case {
        const char* text;
        int64_t unix;
    } cases[] = {
        {"Tue Dec 17 16:08:05 +0800 2019", kDec17},
        {"tue DEC 17 16:08:05 +0800 2019", kDec17},  // names in any letter case
        {"Tue Dec 17 03:08:05 -0500 2019", kDec17},
        {"Sat Mar 07 00:00:00 +0000 2020", 1583539200},  // a single d also takes two digits
        {"Sat Mar 7 00:00:00 +9900 2020", 1583539200 - 99 * 3600},
        {"Mon Jan 1 12:00:00 +0000 0001", -62135553600},
        {"Fri Dec 31 22:59:59 +0000 9999", 253402300799 - 3600},
    };
    for (const Case& c : cases) {
        engine::LocalDateTime t;
        std::string error;
        ASSERT_TRUE(stored.ParseExact(c.text, &t, &error)) << error;
        EXPECT_EQ(t.unixSeconds, c.unix) << c.text;
        // The result carries the local zone's offset, not the one in the text: 16:08:05 +0800
        // comes back as 09:08:05 with 60 minutes.
        EXPECT_EQ(t.utcOffsetMinutes, 60);
        EXPECT_EQ(Fields(t), Fields(WallClock::FromUnix(c.unix, 60))) << c.text;
    }
}

TEST_F(DateTimePatternTest, RefusesTextThatDoesNotFollowThePatternExactly) {
    // Byte positions count from 0 and name the place where the failing element starts. In "Dec
    // 117" the day takes 11 at bytes 8 and 9, so the 7 at byte 10 stands where a space must be.
    // Well-formed text can still be refused for its values: 23:30 UTC on the last day of 9999 is a
    // valid instant, but in UTC+1 it falls in year 10000. The last text is split into two literals
    // because a hex escape takes in all hex digits that follow it, so 0800 would become part of
    // the escape.
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "expected an English day name at byte 0"},
        {" Tue Dec 17 16:08:05 +0800 2019", "expected an English day name at byte 0"},
        {"Tue Dec 17 16:08:05 +0800 2019 ", "unexpected text after the time at byte 30"},
        {"Tue Dez 17 16:08:05 +0800 2019", "expected an English month name at byte 4"},
        {"Tue Dec 17  16:08:05 +0800 2019", "expected two digits at byte 11"},
        {"Tue Dec 117 16:08:05 +0800 2019", "expected \" \" at byte 10"},
        {"Tue Dec 17 6:08:05 +0800 2019", "expected two digits at byte 11"},
        {"Tue Dec 17 16:08:05 0800 2019", "expected + or - at byte 20"},
        {"Tue Dec 17 16:08:05 +8 2019", "expected two digits at byte 21"},
        {"Tue Dec 17 16:08:05 +08:00 2019", "expected \"00 \" at byte 23"},
        {"Tue Dec 17 16:08:05 +0800 19", "expected four digits at byte 26"},
        {"Tue Dec 17 16:08:05 +0800 20190", "unexpected text after the time at byte 30"},
        {"Wed Dec 17 16:08:05 +0800 2019", "2019-12-17 is not a Wednesday"},
        {"Mon Feb 29 00:00:00 +0000 2021", "there is no day 29 in 2021-02"},
        {"Sat Jan 1 00:00:00 +0000 0000", "there is no year 0"},
        {"Tue Dec 17 24:00:00 +0800 2019", "there is no time 24:00:00"},
        {"Tue Dec 17 16:60:05 +0800 2019", "there is no time 16:60:05"},
        {"Mon Jan 1 00:00:00 +0100 0001", "the instant lies outside the years 1 to 9999"},
        {"Fri Dec 31 23:30:00 +0000 9999", "the local time lies outside the years 1 to 9999"},
        {"Tue Dec 17 16:08:05 \xef\xbc\x8b"
         "0800 2019",
         "expected + or - at byte 20"},
    };
    for (const Case& c : cases) {
        // The output starts with a recognisable instant, 42, so that any write to it during a
        // refused parse shows up below.
        engine::LocalDateTime t = WallClock::FromUnix(42, 0);
        std::string error;
        EXPECT_FALSE(stored.ParseExact(c.text, &t, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(t.unixSeconds, 42) << "left as it was";
    }
}

TEST_F(DateTimePatternTest, OtherPatternsOfTheNotation) {
    std::string error;
    // Quotes mark literal text, and zzz writes the offset with its minutes, so a half-hour zone
    // survives the round trip here, unlike in the stored format.
    auto iso = DateTimePattern::Compile("yyyy-MM-dd'T'HH:mm:sszzz", &error);
    ASSERT_TRUE(iso) << error;
    EXPECT_EQ(iso->Format(WallClock::FromUnix(kDec17, 330)), "2019-12-17T13:38:05+05:30");
    engine::LocalDateTime t;
    ASSERT_TRUE(iso->ParseExact("2019-12-17T13:38:05+05:30", &t, &error)) << error;
    EXPECT_EQ(t.unixSeconds, kDec17);
    ASSERT_TRUE(iso->ParseExact("2019-12-17T13:38:05+0530", &t, &error))
        << error;  // the colon may be left out
    EXPECT_EQ(t.unixSeconds, kDec17);

    // A backslash makes the next letter literal, which keeps a and t from being read as pattern
    // letters. Single H, m and z are unpadded: 08:08 UTC at -300 minutes gives 3:8 and -5.
    auto names = DateTimePattern::Compile(R"(dddd, MMMM d \a\t H:m (z))", &error);
    ASSERT_TRUE(names) << error;
    EXPECT_EQ(names->Format(WallClock::FromUnix(kDec17, -300)), "Tuesday, December 17 at 3:8 (-5)");

    // An unclosed quote and a trailing backslash with nothing after it are refused at compile
    // time, like the letter groups that are not supported.
    for (const char* bad : {"hh:mm tt", "yy-MM-dd", "'open", "HH.fff", "yyyy\\"}) {
        EXPECT_FALSE(DateTimePattern::Compile(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // A pattern without a date compiles, but reading with it fails even when the text matches,
    // since a time of day alone does not fix an instant.
    auto noDate = DateTimePattern::Compile("HH:mm", &error);
    ASSERT_TRUE(noDate);
    EXPECT_FALSE(noDate->ParseExact("12:00", &t, &error));
    EXPECT_NE(error.find("no full date"), std::string::npos);
}

TEST_F(DateTimePatternTest, WholeHourOffsetsReadBackToTheSameInstant) {
    // The round trip is exact because the local offset is a whole hour and the values have no
    // fraction of a second. The values include a leap day, 2000-02-29, and times near both ends of
    // the range; 253402297199 is 23:59:59 local on the last day of 9999.
    for (int64_t unix :
         {int64_t{0}, kDec17, int64_t{951782400}, int64_t{-62135596800 + 3600}, int64_t{253402297199}}) {
        const engine::LocalDateTime local = DateTimePattern::ToLocal(unix);
        engine::LocalDateTime back;
        std::string error;
        ASSERT_TRUE(stored.ParseExact(stored.Format(local), &back, &error)) << error;
        EXPECT_EQ(Fields(back), Fields(local)) << unix;
    }
}

}  // namespace
}  // namespace peckish
