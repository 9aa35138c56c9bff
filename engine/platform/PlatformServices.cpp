/*
 * Makes its own ads, analytics and Java bridge the current services and withdraws them on
 * destruction.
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
}

PlatformServices::~PlatformServices() {
    // Each slot is cleared only while it still points here, so another instance that has since
    // taken over keeps its services.
    if (AdMediation::Current() == &m_ads) AdMediation::SetCurrent(nullptr);
    if (AnalyticsService::Current() == &m_analytics) AnalyticsService::SetCurrent(nullptr);
    if (JavaBridge::Current() == &m_java) JavaBridge::SetCurrent(nullptr);
}

void PlatformServices::Tick(double now) {
    m_ads.Tick(now);
    m_java.Tick(now);
}

}  // namespace engine::platform
