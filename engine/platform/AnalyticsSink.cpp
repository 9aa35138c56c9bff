/*
 * Turns each event into a timestamped JSON line and appends it to a file through a queue of
 * unwritten lines. LogEvent records the event, queues its line and tries to write the whole queue
 * before it calls the observer; Open sets the path and runs the same write. The queue is emptied
 * only after a write that succeeded completely, so a failed one is retried at the next event or
 * Open.
 */
#include "engine/platform/AnalyticsSink.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/WallClock.h"

namespace engine::platform {

namespace {

std::string FormatTime(const LocalDateTime& t) {
    char zone[16];
    // The sign is printed apart from the absolute offset, or both parts would carry a minus: -210
    // minutes gives "-03:30".
    int offset = std::abs(t.utcOffsetMinutes);
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, zone);
    return text;
}

}  // namespace

std::string AnalyticsSink::FormatLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = event.time;
    line["event"] = event.name;
    // Invalid UTF-8 in a name is replaced here; the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AnalyticsSink::Open(const std::string& dataFolder) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    m_path = (std::filesystem::path(dataFolder) / kFileName).string();
    // Reset so that a failure on the new path is logged even when the old path was failing too.
    m_failing = false;
    return WriteUnwritten();
}

void AnalyticsSink::LogEvent(std::string_view name) {
    LocalDateTime now = WallClock::Now();
    AnalyticsEvent event{std::string(name), FormatTime(now), now.unixSeconds};
    m_recent.push_back(event);
    if (m_recent.size() > kRecentCapacity) m_recent.pop_front();
    // Events logged before Open are not queued, so they never reach the file.
    if (!m_path.empty()) {
        m_unwritten.push_back(FormatLine(event));
        if (m_unwritten.size() > kUnwrittenCapacity) {
            m_unwritten.pop_front();
            if (!m_warnedDropped) {
                m_warnedDropped = true;
                Log::Warning(
                    "analytics: the file still cannot be written; the oldest waiting events are dropped");
            }
        }
        WriteUnwritten();
    }
    if (m_observer) m_observer(event);
}

bool AnalyticsSink::WriteUnwritten() {
    if (m_path.empty()) return false;
    std::FILE* file = std::fopen(m_path.c_str(), "ab");
    bool ok = file != nullptr;
    if (ok) {
        for (const std::string& line : m_unwritten) {
            if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
                std::fputc('\n', file) == EOF) {
                ok = false;
                break;
            }
        }
        // Buffered data may fail only at the flush or the close, so both must succeed before the
        // queue is cleared.
        if (std::fflush(file) != 0) ok = false;
        if (std::fclose(file) != 0) ok = false;
    }
    if (ok) {
        m_unwritten.clear();
        if (m_failing) Log::Info("analytics: " + m_path + " accepts writes again");
        m_failing = false;
        m_warnedDropped = false;
        return true;
    }
    // All waiting lines are written again next time: after a disk error midway an event may appear
    // twice in the file, but none is lost.
    if (!m_failing) {
        m_failing = true;
        Log::Error("analytics: cannot write " + m_path +
                   "; events are kept in memory until it can be written");
    }
    return false;
}

}  // namespace engine::platform
