/*
 * Turns a pattern into a token list once, then walks that same list to write a time or to read
 * one. Compile merges literal text and gives each specifier a field and a width. Format writes
 * token after token, while ParseExact moves a Scanner through the text and collects the values in
 * slots, which it checks as a date and time only after the last token. The result passes through
 * UTC seconds and ToLocal, so a parsed time comes back in local time whatever offset the text
 * carried.
 */
#include "game/progress/DateTimePattern.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

namespace peckish {

namespace {

// Sunday comes first because WeekdayOf counts from Sunday as 0; the index that Scanner::Name
// reports is compared with that number directly.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by month - 1, so an index found while parsing needs 1 added to become a month.
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr int64_t kSecondsPerDay = 86400;

// The first and the last second of the years 1 to 9999.
int64_t MinUnix() {
    return engine::WallClock::DaysFromCivil(1, 1, 1) * kSecondsPerDay;
}
// The start of the last day plus 86399 seconds, which is 23:59:59.
int64_t MaxUnix() {
    return engine::WallClock::DaysFromCivil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;
}

// 2024 is a leap year, 1900 is not (divisible by 100 but not by 400), 2000 is.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; ParseExact checks it before calling this.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday.
int WeekdayOf(int year, int month, int day) {
    int64_t days = engine::WallClock::DaysFromCivil(year, month, day);
    // The remainder is negative before 1970, from -6 up, so 11 (4 for Thursday plus 7) keeps the
    // sum positive. 2024-12-31 is day 20088: 20088 % 7 = 5, 5 + 11 = 16, 16 % 7 = 2, a Tuesday.
    // Day -1 gives 10 % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

// Independent of the process locale; bytes outside A to Z pass through unchanged.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text as an error shows it: printable ASCII only, at most 64 bytes.
std::string Shown(std::string_view text) {
    constexpr std::size_t kMax = 64;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        char c = text[i];
        out += c >= 0x20 && c <= 0x7e ? c : '?';
    }
    if (text.size() > kMax) out += "...";
    return out;
}

// Reads one text against the compiled tokens, field by field.
class Scanner {
public:
    // Keeps only a view, so the text must outlive the scanner. The methods below move the position
    // only on success, and none of them ever goes back over a field already read.
    explicit Scanner(std::string_view text) : m_text(text) {}

    std::size_t pos() const { return m_pos; }
    bool atEnd() const { return m_pos == m_text.size(); }

    // min to max ASCII digits.
    bool Digits(int min, int max, int* value) {
        int count = 0, v = 0;
        // Takes as many digits as it can up to max: with 1 to 2 digits allowed, "123" reads as 12
        // and leaves "3" for the next token, with no second try at 1.
        while (count < max && m_pos + count < m_text.size() && m_text[m_pos + count] >= '0' &&
               m_text[m_pos + count] <= '9') {
            v = v * 10 + (m_text[m_pos + count] - '0');
            ++count;
        }
        if (count < min) return false;
        m_pos += count;
        *value = v;
        return true;
    }

    // The longest of the names that the text continues with, in any letter case; its index.
    template <std::size_t N>
    bool Name(const std::array<const char*, N>& names, int* index) {
        std::size_t best = 0;
        for (std::size_t i = 0; i < N; ++i) {
            std::string_view name = names[i];
            // Skips names no longer than the best match so far, and those longer than the
            // remaining text, which keeps the comparison below within bounds.
            if (name.size() <= best || m_pos + name.size() > m_text.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < name.size() && same; ++k)
                same = LowerAscii(m_text[m_pos + k]) == LowerAscii(name[k]);
            if (same) {
                best = name.size();
                *index = static_cast<int>(i);
            }
        }
        // Without a match best is 0, so the position stays and the index is not written.
        m_pos += best;
        return best > 0;
    }

    bool Literal(std::string_view literal) {
        // Compares letter case too, unlike names. Near the end substr returns a shorter piece,
        // which then differs from the literal.
        if (m_text.substr(m_pos, literal.size()) != literal) return false;
        m_pos += literal.size();
        return true;
    }

    bool Sign(int* sign) {
        if (m_pos >= m_text.size() || (m_text[m_pos] != '+' && m_text[m_pos] != '-')) return false;
        *sign = m_text[m_pos] == '-' ? -1 : 1;
        ++m_pos;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// One calendar or clock field, which may be given more than once but only with one value.
struct Slot {
    std::optional<int> value;
    // Repeating a value is accepted: "dd dd" reads "05 05" but refuses "05 06". Numeric and named
    // months share one slot, so they must agree as well.
    bool Set(int v) {
        if (value && *value != v) return false;
        value = v;
        return true;
    }
};

}  // namespace

std::optional<DateTimePattern> DateTimePattern::Compile(std::string_view pattern, std::string* error) {
    DateTimePattern compiled;
    compiled.m_pattern = std::string(pattern);
    auto fail = [&](const std::string& why) -> std::optional<DateTimePattern> {
        if (error) *error = "date-time pattern \"" + Shown(pattern) + "\": " + why;
        return std::nullopt;
    };
    // Appends to a preceding literal token, so a run of plain text is compared as one piece: "zz00
    // yyyy" compiles to an offset, the literal "00 " and a year.
    auto literal = [&](std::string_view text) {
        if (compiled.m_tokens.empty() || compiled.m_tokens.back().field != Field::Literal)
            compiled.m_tokens.push_back(Token{Field::Literal, 0, {}});
        compiled.m_tokens.back().literal += text;
    };
    auto field = [&](Field f, int width) { compiled.m_tokens.push_back(Token{f, width, {}}); };

    // The header does not advance i: ordinary cases do so by the run length at the bottom, while
    // quotes and backslashes set i themselves and continue.
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        // Capping at 4 makes longer runs act like the longest form: "ddddd" is a full day name.
        // The cases below cap further where fewer forms exist, so "HHH" equals "HH" and "zzzz"
        // equals "zzz".
        const int n = static_cast<int>(std::min<std::size_t>(run, 4));
        switch (c) {
            case 'd':
                field(run <= 2 ? Field::Day : Field::DayName, n);
                break;
            case 'M':
                field(run <= 2 ? Field::Month : Field::MonthName, n);
                break;
            case 'y':
                if (run != 4) return fail("only yyyy is supported for the year, at " + std::to_string(i));
                field(Field::Year, 4);
                break;
            case 'H':
                field(Field::Hour, std::min(n, 2));
                break;
            case 'm':
                field(Field::Minute, std::min(n, 2));
                break;
            case 's':
                field(Field::Second, std::min(n, 2));
                break;
            case 'z':
                field(Field::Offset, std::min(n, 3));
                break;
            // Refused instead of copied as literals: otherwise "hh:mm" would compile and write the
            // letters "hh" in place of an hour.
            case 'h':
            case 't':
            case 'f':
            case 'F':
            case 'g':
            case 'K':
            case '%':
                return fail(std::string("unsupported specifier '") + c + "' at " + std::to_string(i));
            case '\'':
            case '"': {
                // Only the same quote character closes the text, so "o'clock" can stand in double
                // quotes, and a backslash inside quotes is an ordinary character. The run length
                // plays no part here, and an empty pair adds no text.
                std::size_t close = pattern.find(c, i + 1);
                if (close == std::string_view::npos) return fail("unclosed quote at " + std::to_string(i));
                literal(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            case '\\':
                if (i + 1 >= pattern.size()) return fail("a backslash ends the pattern");
                // Takes a single byte. The remaining bytes of a multi-byte character follow
                // through the default case and join the same literal token.
                literal(pattern.substr(i + 1, 1));
                i += 2;
                continue;
            default:
                literal(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return compiled;
}

std::string DateTimePattern::Format(const engine::LocalDateTime& time) const {
    std::string out;
    auto number = [&out](int value, int width) {
        // Widths from 2 up pad with zeros. The year uses 4, so year 33 becomes "0033", the four
        // digits that ParseExact demands.
        out += width >= 2 ? fmt::format("{:0{}d}", value, width) : std::to_string(value);
    };
    // Guards the month tables against an index out of range. With such a month a month name writes
    // nothing, and a day name falls back on the weekday stored in the time.
    const bool knownMonth = time.month >= 1 && time.month <= 12;
    for (const Token& token : m_tokens) {
        switch (token.field) {
            case Field::Literal:
                out += token.literal;
                break;
            case Field::Day:
                number(time.day, token.width);
                break;
            case Field::DayName: {
                int weekday = knownMonth ? WeekdayOf(time.year, time.month, time.day) : time.weekday;
                // Brings the stored value into 0 to 6, negative ones included: -1 becomes 6.
                weekday = ((weekday % 7) + 7) % 7;
                out += token.width == 3 ? kDayAbbreviations[weekday] : kDayNames[weekday];
                break;
            }
            case Field::Month:
                number(time.month, token.width);
                break;
            case Field::MonthName:
                if (knownMonth)
                    out +=
                        token.width == 3 ? kMonthAbbreviations[time.month - 1] : kMonthNames[time.month - 1];
                break;
            case Field::Year:
                number(time.year, 4);
                break;
            case Field::Hour:
                number(time.hour, token.width);
                break;
            case Field::Minute:
                number(time.minute, token.width);
                break;
            case Field::Second:
                number(time.second, token.width);
                break;
            case Field::Offset: {
                const int offset = time.utcOffsetMinutes;
                // The sign is written apart and the magnitude divided: -330 minutes gives '-', 5
                // hours and 30 minutes, so "-05:30" with zzz.
                const int magnitude = std::abs(offset);
                out += offset < 0 ? '-' : '+';
                number(magnitude / 60, token.width == 1 ? 1 : 2);
                if (token.width == 3) {
                    out += ':';
                    number(magnitude % 60, 2);
                }
                break;
            }
        }
    }
    return out;
}

bool DateTimePattern::ParseExact(std::string_view text, engine::LocalDateTime* out,
                                 std::string* error) const {
    Scanner scan(text);
    auto fail = [&](const std::string& why) {
        if (error) *error = "\"" + Shown(text) + "\" does not follow \"" + m_pattern + "\": " + why;
        return false;
    };
    // The position is the start of the field when its text does not fit, but just past it when the
    // value was read and then refused.
    auto failAt = [&](const std::string& what) {
        return fail(what + " at byte " + std::to_string(scan.pos()));
    };

    Slot year, month, day, hour, minute, second, weekday, offset;
    for (const Token& token : m_tokens) {
        int value = 0;
        switch (token.field) {
            case Field::Literal:
                if (!scan.Literal(token.literal)) return failAt("expected \"" + token.literal + "\"");
                break;
            case Field::Day:
            case Field::Month:
            case Field::Hour:
            case Field::Minute:
            case Field::Second: {
                if (!scan.Digits(token.width == 1 ? 1 : 2, 2, &value))
                    return failAt(token.width == 1 ? "expected one or two digits" : "expected two digits");
                Slot& slot = token.field == Field::Day      ? day
                             : token.field == Field::Month  ? month
                             : token.field == Field::Hour   ? hour
                             : token.field == Field::Minute ? minute
                                                            : second;
                if (!slot.Set(value)) return failAt("a field given twice with two values");
                break;
            }
            case Field::DayName: {
                bool found =
                    token.width == 3 ? scan.Name(kDayAbbreviations, &value) : scan.Name(kDayNames, &value);
                if (!found) return failAt("expected an English day name");
                // Only recorded here, because the date it must agree with may come later in the
                // text.
                if (!weekday.Set(value)) return failAt("a field given twice with two values");
                break;
            }
            case Field::MonthName: {
                bool found = token.width == 3 ? scan.Name(kMonthAbbreviations, &value)
                                              : scan.Name(kMonthNames, &value);
                if (!found) return failAt("expected an English month name");
                if (!month.Set(value + 1)) return failAt("a field given twice with two values");
                break;
            }
            case Field::Year:
                if (!scan.Digits(4, 4, &value)) return failAt("expected four digits");
                if (!year.Set(value)) return failAt("a field given twice with two values");
                break;
            case Field::Offset: {
                int sign = 1, hours = 0, minutes = 0;
                if (!scan.Sign(&sign)) return failAt("expected + or -");
                if (!scan.Digits(token.width == 2 ? 2 : 1, 2, &hours))
                    return failAt(token.width == 2 ? "expected two digits" : "expected one or two digits");
                if (token.width == 3) {
                    // The result is ignored on purpose, which makes the colon optional: "+05:30"
                    // and "+0530" both give 330 minutes. "+8:00" is read too, but "+800" fails,
                    // since the hours take "80" and leave one digit for the minutes.
                    scan.Literal(":");
                    if (!scan.Digits(2, 2, &minutes)) return failAt("expected two digits");
                    if (minutes >= 60) return failAt("offset minutes above 59");
                }
                if (!offset.Set(sign * (hours * 60 + minutes)))
                    return failAt("a field given twice with two values");
                break;
            }
        }
    }
    if (!scan.atEnd()) return failAt("unexpected text after the time");
    // Hour, minute and second default to 0 when the pattern lacks them, but year, month and day
    // have no default.
    if (!year.value || !month.value || !day.value) return fail("the pattern holds no full date");

    const int y = *year.value, mo = *month.value, d = *day.value;
    const int h = hour.value.value_or(0), mi = minute.value.value_or(0), s = second.value.value_or(0);
    // The year and month checks must precede the day check, which looks up the month's length. The
    // 29th of February 2023 is refused there, and a leap second written as 60 is refused with the
    // clock fields.
    if (y < 1) return fail("there is no year 0");
    if (mo < 1 || mo > 12) return fail("there is no month " + std::to_string(mo));
    if (d < 1 || d > DaysInMonth(y, mo))
        return fail(fmt::format("there is no day {} in {}-{:02d}", d, y, mo));
    if (h > 23 || mi > 59 || s > 59)
        return fail(fmt::format("there is no time {:02d}:{:02d}:{:02d}", h, mi, s));
    if (weekday.value && *weekday.value != WeekdayOf(y, mo, d))
        return fail(fmt::format("{}-{:02d}-{:02d} is not a {}", y, mo, d, kDayNames[*weekday.value]));

    // Seconds since 1970 as if the wall time were UTC; subtracting the offset below gives the real
    // instant. 08:00 at +08:00 loses 480 * 60 = 28800 seconds and becomes 00:00 UTC.
    const int64_t local =
        engine::WallClock::DaysFromCivil(y, mo, d) * kSecondsPerDay + h * 3600 + mi * 60 + s;
    int64_t unix = local;
    if (offset.value) {
        unix -= static_cast<int64_t>(*offset.value) * 60;
    } else {
        unix -= static_cast<int64_t>(ToLocal(local).utcOffsetMinutes) * 60;
    }
    // An offset can push a valid date over the edge: 0001-01-01 00:00 at +08:00 falls in the year
    // before 1 at UTC.
    if (unix < MinUnix() || unix > MaxUnix()) return fail("the instant lies outside the years 1 to 9999");
    engine::LocalDateTime result = ToLocal(unix);
    // Converting back can leave the range again: 9999-12-31 20:00 UTC is already in year 10000 at
    // +08:00. The output is written only after this last check, so a failure leaves it untouched.
    if (result.year < 1 || result.year > 9999) return fail("the local time lies outside the years 1 to 9999");
    *out = result;
    return true;
}

engine::LocalDateTime DateTimePattern::ToLocal(int64_t unixSeconds) {
    // The simulated clock skips the system zone, so results do not depend on the machine's time
    // zone.
    if (!engine::WallClock::simulated()) {
        std::time_t seconds = static_cast<std::time_t>(unixSeconds);
        std::tm local{};
        // Only the zone offset is taken from the C library, in seconds east of UTC (28800 / 60 =
        // 480); FromUnix works out the calendar fields. If the call fails, the wall clock's own
        // offset serves instead.
        if (localtime_r(&seconds, &local))
            return engine::WallClock::FromUnix(unixSeconds, static_cast<int>(local.tm_gmtoff / 60));
    }
    return engine::WallClock::FromUnix(unixSeconds, engine::WallClock::utcOffsetMinutes());
}

// Both limits use offset 0 rather than ToLocal, since a local offset could move them into year 0
// or 10000.
engine::LocalDateTime DateTimePattern::MinValue() {
    return engine::WallClock::FromUnix(MinUnix(), 0);
}

engine::LocalDateTime DateTimePattern::MaxValue() {
    return engine::WallClock::FromUnix(MaxUnix(), 0);
}

}  // namespace peckish
