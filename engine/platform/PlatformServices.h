#pragma once
// The desktop's phone-side services, made and installed together by the program: the device profile,
// the ad simulator, the analytics sink and the simulated Java bridge. While it lives they are the
// current ones (AdMediation::Current(), AnalyticsService::Current(), JavaBridge::Current(),
// DeviceProfile::Current()). Java is there only on an Android profile; the ad simulator is installed
// on every profile, since the game itself decides on which platforms it shows ads.
//
// The program calls Tick once per frame in its frame-start hook, after the input is sampled, with
// the real-time clock (Time::realtimeAsDouble()), and hands a script's "FRAME ad ..." lines to
// RunAdCommand.

#include <string>
#include <string_view>

#include "engine/platform/AdSimulator.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/SimulatedJavaBridge.h"

namespace engine::platform {

class PlatformServices {
public:
    PlatformServices(const DeviceProfile& device, AdSimulatorSettings adSettings);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // The analytics file goes into the data folder; false (logged) when it cannot be written yet.
    bool OpenDataFolder(const std::string& folder) { return m_analytics.Open(folder); }

    void Tick(double now);
    // "close" or "click" (the rest of "FRAME ad ..."); false with `error` when it does nothing.
    bool RunAdCommand(std::string_view command, std::string* error) {
        return m_ads.RunScriptCommand(command, error);
    }

    const DeviceProfile& device() const { return m_device; }
    AdSimulator& ads() { return m_ads; }
    AnalyticsSink& analytics() { return m_analytics; }
    SimulatedJavaBridge& java() { return m_java; }

private:
    DeviceProfile m_device;
    AdSimulator m_ads;
    AnalyticsSink m_analytics;
    SimulatedJavaBridge m_java;
};

}  // namespace engine::platform
