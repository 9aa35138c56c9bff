#pragma once
// The analytics service the game reports to: one operation, log an event by name. On the desktop
// the sink writes the events to a file (AnalyticsSink); a phone build installs its own binding.
// Sending never fails from the caller's side. Main thread only.

#include <string_view>

namespace engine::platform {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name) = 0;

    // The service the game sends to; null until the program installs one.
    static AnalyticsService* Current();
    static void SetCurrent(AnalyticsService* service);
    // Logs through the current service; nothing happens when none is installed.
    static void Send(std::string_view name);
};

}  // namespace engine::platform
