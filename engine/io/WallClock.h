#pragma once
// The wall clock: date, time of day and time zone. In the window it is the system's; in headless
// runs it is simulated from a start time and the real-time clock (itself simulated from the frame
// count), so that a run repeats exactly.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
    int64_t unixSeconds = 0;  // UTC seconds since 1970
    int utcOffsetMinutes = 0;
    int year = 1970, month = 1, day = 1;  // month 1..12
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    int weekday = 4;  // 0 = Sunday
};

class WallClock {
public:
    static LocalDateTime Now();
    // Headless: the clock reads start + Time::realtimeSinceStartup() at the given offset.
    static void Simulate(int64_t startUnixSeconds, int utcOffsetMinutes);
    static void UseSystem();
    static bool simulated();
    static int utcOffsetMinutes();

    // The local calendar fields of a UTC instant at an offset.
    static LocalDateTime FromUnix(int64_t unixSeconds, int utcOffsetMinutes, int millisecond = 0);
    // "2026-12-23T08:00:00+05:30" (also "Z"); false with a message for anything else.
    static bool ParseIso8601(std::string_view text, int64_t* unixSeconds, int* utcOffsetMinutes,
                             std::string* error);
    // The instant as ParseIso8601 reads it back: "2026-12-23T08:00:00+05:30" ("Z" for UTC).
    static std::string FormatIso8601(int64_t unixSeconds, int utcOffsetMinutes);
    // Days since 1970-01-01 of a civil date.
    static int64_t DaysFromCivil(int year, int month, int day);
};

}  // namespace engine
