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
//
// The app's pause is decided here, as the phone decides it: the app is paused while it is in the
// background (the program hands focus changes to SetInForeground) and while a full-screen ad covers
// it. The program applies each change to its world (SetPauseHandler: World::SetApplicationPaused),
// so an ad stops the game as a focus loss does.

#include <functional>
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

    // The window gained (true) or lost (false) its focus, or was restored or minimised.
    void SetInForeground(bool foreground);
    // Called with every change of appPaused(), at once (an ad opens inside the game's call to show it).
    void SetPauseHandler(std::function<void(bool paused)> handler) { m_pauseHandler = std::move(handler); }
    bool appPaused() const { return m_background || m_covered; }
    // "close" or "click" (the rest of "FRAME ad ..."); false with `error` when it does nothing.
    bool RunAdCommand(std::string_view command, std::string* error) {
        return m_ads.RunScriptCommand(command, error);
    }

    const DeviceProfile& device() const { return m_device; }
    AdSimulator& ads() { return m_ads; }
    AnalyticsSink& analytics() { return m_analytics; }
    SimulatedJavaBridge& java() { return m_java; }

private:
    void UpdatePause(bool wasPaused);

    std::function<void(bool)> m_pauseHandler;
    bool m_background = false;
    bool m_covered = false;  // a full-screen ad shows
    DeviceProfile m_device;
    AdSimulator m_ads;
    AnalyticsSink m_analytics;
    SimulatedJavaBridge m_java;
};

}  // namespace engine::platform
