/*
 * Chains the demo's ad calls through event handlers: Start subscribes first and initialises the
 * service last, the initialised handler prepares and requests both ads, and the other two handlers
 * show the video or request it again. The ids returned by Subscribe are kept so that OnDestroy can
 * remove the handlers, which capture this.
 */
#include "engine/platform/AdDemo.h"

#include "engine/platform/AdMediation.h"
#include "engine/scene/Reflect.h"

namespace engine::platform {

ENGINE_COMPONENT(AdDemo);

void AdDemo::Start() {
    AdMediation* ads = AdMediation::Current();
    if (!ads) return;
    AdMediationEvents& events = ads->events();
    m_initialized = events.OnSdkInitializedEvent.Subscribe([this](const std::string&) {
        AdMediation* a = AdMediation::Current();
        // A unit has to be prepared for a format before it is requested in it.
        a->PrepareBanners({bannerUnit});
        a->PrepareRewardedVideos({videoUnit});
        a->RequestBanner(bannerUnit, BannerPosition::BottomCenter, BannerSize{});
        a->RequestRewardedVideo(videoUnit);
    });
    m_loaded = events.OnRewardedVideoLoadedEvent.Subscribe([this](const std::string& unit) {
        // The event comes for whichever rewarded unit has loaded, so other units are skipped.
        if (unit == videoUnit) AdMediation::Current()->ShowRewardedVideo(videoUnit);
    });
    m_failed =
        events.OnRewardedVideoFailedEvent.Subscribe([this](const std::string& unit, const std::string&) {
            if (unit == videoUnit) AdMediation::Current()->RequestRewardedVideo(videoUnit);
        });
    ads->InitializeSdk(AdSdkConfiguration{videoUnit, AdLogLevel::None, {}});
}

void AdDemo::OnDestroy() {
    Unsubscribe();
}

void AdDemo::Unsubscribe() {
    AdMediation* ads = AdMediation::Current();
    if (!ads) return;
    ads->events().OnSdkInitializedEvent.Unsubscribe(m_initialized);
    ads->events().OnRewardedVideoLoadedEvent.Unsubscribe(m_loaded);
    ads->events().OnRewardedVideoFailedEvent.Unsubscribe(m_failed);
}

}  // namespace engine::platform
