#pragma once
// A date-time pattern in the custom notation of stored times ("ddd MMM d HH:mm:ss zz00 yyyy") with
// the English (en-US) day and month names: writes a local time by the pattern and reads text that
// follows it exactly.
//
// Specifiers: d (day, 1-2 digits), dd, ddd (Tue), dddd (Tuesday); M, MM, MMM (Dec), MMMM (December);
// yyyy; H, HH (0-23); m, mm; s, ss; z (+8), zz (+08), zzz (+08:00): the offset from UTC, whole hours
// for z and zz. Text in single or double quotes and a character after a backslash are literals, as
// is every other character that is not a letter of the notation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/WallClock.h"

namespace peckish {

class DateTimePattern {
public:
    // Answers nullopt, with the reason, for a specifier this notation lacks (h, t, f, y other than
    // yyyy, ...) or an unclosed quote.
    static std::optional<DateTimePattern> Compile(std::string_view pattern, std::string* error);

    const std::string& pattern() const { return m_pattern; }

    // The time's calendar fields and its own UTC offset, by the pattern. An offset written with z or
    // zz keeps only its whole hours (+05:30 writes "+05").
    std::string Format(const engine::LocalDateTime& time) const;

    // Reads text that matches the whole pattern: digits where the specifier asks for them (exactly
    // two for the doubled ones), names in any letter case, literals as they are, nothing before or
    // after. The date must exist (years 1 to 9999) and agree with a day name when one is given. A
    // parsed offset places the instant; it is answered in local time (ToLocal). Without an offset
    // in the pattern the text is a local time. On failure answers false with the reason.
    bool ParseExact(std::string_view text, engine::LocalDateTime* out, std::string* error) const;

    // The local time of a UTC instant: at the simulated clock's offset in headless runs, else at the
    // system time zone's offset for that instant.
    static engine::LocalDateTime ToLocal(int64_t unixSeconds);
    // 0001-01-01 00:00:00 at UTC, the earliest time a pattern reads, and 9999-12-31 23:59:59 at UTC,
    // the latest.
    static engine::LocalDateTime MinValue();
    static engine::LocalDateTime MaxValue();

private:
    enum class Field { Literal, Day, DayName, Month, MonthName, Year, Hour, Minute, Second, Offset };
    struct Token {
        Field field = Field::Literal;
        int width = 0;        // the specifier's letter count, as it decides the form
        std::string literal;  // for Field::Literal
    };

    DateTimePattern() = default;

    std::string m_pattern;
    std::vector<Token> m_tokens;
};

}  // namespace peckish
