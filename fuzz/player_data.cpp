// Fuzz target of the player data's stored texts: every input is read both as a collect status table
// and as a free-coin time. Either reading fails with a reason and leaves its target alone, or what it
// read writes back to a text that reads to the same value and writes the same text again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/io/WallClock.h"
#include "game/progress/CollectStatusJson.h"
#include "game/progress/DateTimePattern.h"
#include "game/progress/PlayerData.h"

namespace {

using peckish::CollectStatusJson;
using peckish::DateTimePattern;
using peckish::OrderedMap;

constexpr int kLocalOffset = 60;  // a whole-hour zone, in which a written time reads back exactly

const DateTimePattern& Pattern() {
    static const DateTimePattern pattern = [] {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::WallClock::Simulate(0, kLocalOffset);
        auto compiled = DateTimePattern::Compile(peckish::PlayerData::TimeFormat, nullptr);
        if (!compiled) std::abort();
        return *compiled;
    }();
    return pattern;
}

void CollectTable(const std::string& text) {
    OrderedMap<int, int> table;
    table.TryAdd(-7, 7);
    const OrderedMap<int, int> before = table;
    std::string error;
    if (!CollectStatusJson::Read(text, &table, &error)) {
        if (error.empty() || !(table == before)) std::abort();
        return;
    }
    const std::string written = CollectStatusJson::Write(table);
    OrderedMap<int, int> again;
    if (!CollectStatusJson::Read(written, &again, &error)) std::abort();
    if (!(again == table) || CollectStatusJson::Write(again) != written) std::abort();
}

void FreeCoinTime(const std::string& text) {
    const DateTimePattern& pattern = Pattern();
    engine::LocalDateTime time = engine::WallClock::FromUnix(42, 0);
    std::string error;
    if (!pattern.ParseExact(text, &time, &error)) {
        if (error.empty() || time.unixSeconds != 42) std::abort();
        return;
    }
    if (time.year < 1 || time.year > 9999 || time.utcOffsetMinutes != kLocalOffset) std::abort();
    const std::string written = pattern.Format(time);
    engine::LocalDateTime back;
    if (!pattern.ParseExact(written, &back, &error)) std::abort();
    if (back.unixSeconds != time.unixSeconds || pattern.Format(back) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CollectTable(text);
    FreeCoinTime(text);
    return 0;
}
