/*
 * Converts between UTC seconds, calendar fields and ISO 8601 text, and reads the current time from
 * the system or from a simulated start. FromUnix does the calendar work for Now and FormatIso8601,
 * while ParseIso8601 goes the other way through DaysFromCivil. Simulate sets the variables that
 * make Now follow the real-time clock in Time, until UseSystem switches back.
 */
#include "engine/io/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/io/Time.h"

namespace engine {

namespace {

bool g_simulated = false;
int64_t g_start = 0;
int g_offset = 0;

}  // namespace

int64_t WallClock::DaysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, which puts the leap day last: January and February
    // become months 10 and 11 of the year before.
    y -= m <= 2;
    // An era is 400 years. Subtracting 399 makes the division round down for negative years: -1
    // gives era -1 and year 399 within it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, counted from March: April is month 1, and (153 + 2) / 5 = 31, the
    // length of March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts day 0 from 0000-03-01 to 1970-01-01, which has era 4 and doe 135080: 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

LocalDateTime WallClock::FromUnix(int64_t unixSeconds, int utcOffsetMinutes, int millisecond) {
    LocalDateTime t;
    t.millisecond = millisecond;
    t.unixSeconds = unixSeconds;
    t.utcOffsetMinutes = utcOffsetMinutes;
    int64_t local = unixSeconds + static_cast<int64_t>(utcOffsetMinutes) * 60;
    // Rounds down, so a moment before 1970 falls on the earlier day: -1 gives day -1 and 86399
    // seconds, 23:59:59.
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    int64_t secs = local - days * 86400;
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    // days % 7 lies in -6..6, so adding 11 keeps the sum positive: day 0 gives 4, and day -1 gives
    // 10 % 7 = 3, a Wednesday.
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Civil from days (H. Hinnant's algorithm).
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: doe 146096 gives 145999 / 365 = 399, and without it 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March, so 10 and 11 are January and February of the next calendar year, hence
    // the one added to the year below.
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    return t;
}

LocalDateTime WallClock::Now() {
    if (g_simulated) {
        double real = Time::realtimeAsDouble();
        auto elapsed = static_cast<int64_t>(std::floor(real));
        // The part after the whole second: a reading of 12.25 gives elapsed 12 and ms 250.
        int ms = static_cast<int>((real - static_cast<double>(elapsed)) * 1000.0);
        return FromUnix(g_start + elapsed, g_offset, ms);
    }
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    // The zone's offset is looked up once a minute (a lookup costs about a microsecond).
    static std::time_t offsetFor = 0;
    static int offsetMinutes = 0;
    // Comparing whole minutes picks up an offset change on a minute boundary at once: 119 / 60 and
    // 120 / 60 differ. The zero test forces the first lookup.
    if (seconds / 60 != offsetFor / 60 || offsetFor == 0) {
        std::tm local{};
        localtime_r(&seconds, &local);
        offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
        offsetFor = seconds;
    }
    return FromUnix(static_cast<int64_t>(seconds), offsetMinutes, static_cast<int>(ms % 1000));
}

void WallClock::Simulate(int64_t startUnixSeconds, int utcOffsetMinutes) {
    g_simulated = true;
    g_start = startUnixSeconds;
    g_offset = utcOffsetMinutes;
}

void WallClock::UseSystem() {
    g_simulated = false;
}

bool WallClock::simulated() {
    return g_simulated;
}

std::string WallClock::FormatIso8601(int64_t unixSeconds, int utcOffsetMinutes) {
    const LocalDateTime t = FromUnix(unixSeconds, utcOffsetMinutes);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string out = text;
    if (utcOffsetMinutes == 0) return out + "Z";
    // The sign is written apart from the magnitude, so -30 prints as -00:30; -30 / 60 alone would
    // lose it.
    const int magnitude = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", utcOffsetMinutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return out + text;
}

int WallClock::utcOffsetMinutes() {
    return Now().utcOffsetMinutes;
}

bool WallClock::ParseIso8601(std::string_view s, int64_t* unixSeconds, int* utcOffsetMinutes,
                             std::string* error) {
    auto fail = [&] {
        if (error) *error = "expected a time like 2026-12-23T08:00:00+05:30, got \"" + std::string(s) + "\"";
        return false;
    };
    // Reads exactly n digits at a position; running past the end or meeting another character, a
    // sign or space included, fails and leaves *out alone.
    auto digits = [&](size_t at, size_t n, int* out) {
        if (at + n > s.size()) return false;
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h, mi, se;
    if (!digits(0, 4, &y) || s.size() < 19 || s[4] != '-' || !digits(5, 2, &mo) || s[7] != '-' ||
        !digits(8, 2, &d) || (s[10] != 'T' && s[10] != ' ') || !digits(11, 2, &h) || s[13] != ':' ||
        !digits(14, 2, &mi) || s[16] != ':' || !digits(17, 2, &se))
        return fail();
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month range is tested first because it guards the table index. The table allows 29
    // February, so the leap test turns that day down in other years: 2100 fails, 2000 passes.
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23 ||
        mi > 59 || se > 59)
        return fail();
    std::string_view zone = s.substr(19);
    int offset = 0;
    if (zone == "Z") {
        offset = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int oh, om;
        // Positions count from the start of the whole text, not of zone: the sign is at 19, the
        // hours at 20 and the minutes at 23.
        if (!digits(20, 2, &oh) || !digits(23, 2, &om) || oh > 14 || om > 59) return fail();
        offset = (oh * 60 + om) * (zone[0] == '-' ? -1 : 1);
    } else {
        return fail();
    }
    // Local time less the offset is UTC: 08:00 at +05:30 is 28800 - 19800 = 9000 seconds into the
    // day, 02:30. The outputs are written only from here on, so a failed parse leaves the caller's
    // values alone.
    int64_t local = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
    *unixSeconds = local - static_cast<int64_t>(offset) * 60;
    *utcOffsetMinutes = offset;
    return true;
}

}  // namespace engine
