/*
 * Installs its own ad, analytics and Java members as the current services and withdraws them on
 * destruction. Two flags, background and ad cover, combine into one pause state; each change to
 * either samples that state first and then lets UpdatePause compare.
 */
#include "engine/platform/PlatformServices.h"

namespace engine::platform {

PlatformServices::PlatformServices(const DeviceProfile& device, AdSimulatorSettings adSettings)
    : m_device(device), m_ads(std::move(adSettings)) {
    m_java.SetAvailable(device.platform == DevicePlatform::Android);
    DeviceProfile::SetCurrent(m_device);
    AdMediation::SetCurrent(&m_ads);
    AnalyticsService::SetCurrent(&m_analytics);
    JavaBridge::SetCurrent(&m_java);
    m_ads.coversApp().Subscribe([this](bool covers) {
        const bool was = appPaused();
        m_covered = covers;
        UpdatePause(was);
    });
}

PlatformServices::~PlatformServices() {
    // Only a service that is still this object's own is cleared, so one installed later by someone
    // else stays current.
    if (AdMediation::Current() == &m_ads) AdMediation::SetCurrent(nullptr);
    if (AnalyticsService::Current() == &m_analytics) AnalyticsService::SetCurrent(nullptr);
    if (JavaBridge::Current() == &m_java) JavaBridge::SetCurrent(nullptr);
}

void PlatformServices::SetInForeground(bool foreground) {
    const bool was = appPaused();
    m_background = !foreground;
    m_ads.SetInBackground(m_background);
    UpdatePause(was);
}

void PlatformServices::UpdatePause(bool wasPaused) {
    // Losing focus while an ad already covers the app leaves the state paused, so the handler
    // isn't called again.
    if (appPaused() != wasPaused && m_pauseHandler) m_pauseHandler(appPaused());
}

void PlatformServices::Tick(double now) {
    m_ads.Tick(now);
    m_java.Tick(now);
}

}  // namespace engine::platform
