#pragma once
// The desktop's analytics service: each event becomes one JSON line, {"time":"<local ISO 8601
// time>","event":"<name>"}, appended to "analytics.jsonl" in the data folder; the last events are
// kept in memory for tests and every event is passed to an observer (the run's trace).
//
// A file that cannot be written is logged once; the events it missed stay in memory and are
// written, in order, as soon as the file accepts writes again (checked at each new event). A write
// that fails midway is taken back, and half a line left at the end by a session cut short is dropped
// when the file is opened, so the file holds whole lines only. The time is the wall clock's, so
// headless runs with a simulated clock write the same file each time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/platform/AnalyticsService.h"

namespace engine::platform {

struct AnalyticsEvent {
    std::string name;
    std::string time;  // "2026-01-01T12:00:00+00:00"
    int64_t unixSeconds = 0;
};

class AnalyticsSink : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr size_t kRecentCapacity = 256;       // events kept for tests
    static constexpr size_t kUnwrittenCapacity = 10000;  // events held while the file fails

    // Writes into `dataFolder` from now on (made when missing). Without a folder the sink keeps
    // its events in memory only. False (logged) when the file cannot be written yet.
    bool Open(const std::string& dataFolder);
    void LogEvent(std::string_view name) override;

    // The most recent events, oldest first.
    const std::deque<AnalyticsEvent>& recent() const { return m_recent; }
    // Events waiting for the file.
    size_t unwrittenCount() const { return m_unwritten.size(); }
    // "" before Open.
    const std::string& filePath() const { return m_path; }
    void SetObserver(std::function<void(const AnalyticsEvent&)> observer) {
        m_observer = std::move(observer);
    }

    // The line written for an event, without its newline.
    static std::string FormatLine(const AnalyticsEvent& event);

private:
    bool WriteUnwritten();
    void DropTornLine();

    std::string m_path;
    std::deque<AnalyticsEvent> m_recent;
    std::deque<std::string> m_unwritten;  // formatted lines
    std::function<void(const AnalyticsEvent&)> m_observer;
    bool m_failing = false;  // the last write failed (and was logged)
    bool m_warnedDropped = false;
};

}  // namespace engine::platform
