/*
 * Turns each reported event into a line of JSON and appends it to a file, with a memory queue
 * between the two. LogEvent stamps the event, queues its formatted line and has WriteUnwritten try
 * to append the whole queue, which is emptied only when every line went through. Open sets the
 * path, repairs the file's tail and then flushes the same way. The file is opened and closed
 * within each attempt, so no handle is held between events.
 */
#include "engine/platform/AnalyticsSink.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/WallClock.h"

namespace engine::platform {

namespace {

std::string FormatTime(const LocalDateTime& t) {
    char zone[16];
    // The sign is printed separately, so the parts must be positive: -210 minutes gives 210, then
    // "-03:30".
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
    // Indent -1 keeps the object on one line, and line breaks inside a name are escaped. Invalid
    // UTF-8 is replaced, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AnalyticsSink::Open(const std::string& dataFolder) {
    // The error is not examined here; a folder that could not be made shows up when WriteUnwritten
    // fails to open the file.
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    m_path = (std::filesystem::path(dataFolder) / kFileName).string();
    m_failing = false;
    // Must come before the write, which appends and would otherwise join its first line to the
    // torn one.
    DropTornLine();
    return WriteUnwritten();
}

// A session cut short in the middle of a line (a full disk, a crash) left half an event at the end
// of the file: it goes, so that the next event starts on a line of its own.
void AnalyticsSink::DropTornLine() {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m_path, ec);
    if (ec || size == 0) return;
    std::ifstream in(m_path, std::ios::binary);
    std::uintmax_t end = size;  // just past the last line end, 0 when there is none
    char buffer[4096];
    // Searches backwards a block at a time. With 10000 bytes and the last newline at offset 5000,
    // the first block starts at 5904 and has none, so end becomes 5904; the next starts at 1808
    // and stops with i = 3193, so end = 5001. Without any newline end reaches 0 and the file is
    // emptied.
    for (bool found = false; end > 0 && !found;) {
        const std::uintmax_t from = end > sizeof buffer ? end - sizeof buffer : 0;
        in.seekg(static_cast<std::streamoff>(from));
        in.read(buffer, static_cast<std::streamsize>(end - from));
        if (in.gcount() != static_cast<std::streamsize>(end - from)) return;  // unreadable: left alone
        std::uintmax_t i = end - from;
        while (i > 0 && buffer[i - 1] != '\n')
            --i;
        found = i > 0;
        end = from + i;
    }
    if (end == size) return;
    // Windows refuses to resize a file that is still open.
    in.close();
    std::filesystem::resize_file(m_path, end, ec);
    if (ec) return;
    Log::Warning("analytics: " + m_path + " ended in the middle of an event (" + std::to_string(size - end) +
                 " bytes, from a session cut short); they are dropped");
}

void AnalyticsSink::LogEvent(std::string_view name) {
    LocalDateTime now = WallClock::Now();
    AnalyticsEvent event{std::string(name), FormatTime(now), now.unixSeconds};
    m_recent.push_back(event);
    if (m_recent.size() > kRecentCapacity) m_recent.pop_front();
    // Events logged before Open are never queued, so they do not reach the file later.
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
    std::error_code ec;
    // The length to cut back to if this attempt fails midway.
    const std::uintmax_t before =
        std::filesystem::exists(m_path, ec) ? std::filesystem::file_size(m_path, ec) : 0;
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
        // Buffered writes may report a full disk only at the flush or the close, so both results
        // count.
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
    // What this attempt wrote goes again (no half line, no event twice); all waiting lines are
    // written next time.
    if (file && !ec && std::filesystem::is_regular_file(m_path, ec) &&
        std::filesystem::file_size(m_path, ec) > before)
        std::filesystem::resize_file(m_path, before, ec);
    // Logs only on the change from working to failing, not at each event of an outage.
    if (!m_failing) {
        m_failing = true;
        Log::Error("analytics: cannot write " + m_path +
                   "; events are kept in memory until it can be written");
    }
    return false;
}

}  // namespace engine::platform
