#pragma once
// The ad layer's way to the ad mediation service installed by the program (AdMediation::Current()).
// Each call is written to the run's trace as an "ad" line, {"call":"<method>", ...its arguments}, and
// then made; queries are answered without a line. With no service installed, calls do nothing and
// queries answer false.

#include <string>
#include <vector>

#include "engine/platform/AdMediation.h"

namespace peckish::Assets::Script::Common::Ads {

class VQ_AdsSdk {
public:
    static engine::platform::AdMediation* Service() { return engine::platform::AdMediation::Current(); }
    static engine::platform::AdMediationEvents* Events();

    static void InitializeSdk(const engine::platform::AdSdkConfiguration& configuration);
    static bool IsSdkInitialized();
    static void EnableLocationSupport(bool enabled);
    static void PrepareBanners(const std::vector<std::string>& adUnitIds);
    static void PrepareInterstitials(const std::vector<std::string>& adUnitIds);
    static void PrepareRewardedVideos(const std::vector<std::string>& adUnitIds);

    static void RequestBanner(const std::string& adUnitId, engine::platform::BannerPosition position,
                              engine::platform::BannerSize maxSize);
    static void ShowBanner(const std::string& adUnitId, bool show);
    static void DestroyBanner(const std::string& adUnitId);

    static void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                      const std::string& userDataKeywords);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitialAd(const std::string& adUnitId);

    static void RequestRewardedVideo(const std::string& adUnitId);
    static bool HasRewardedVideo(const std::string& adUnitId);
    static void ShowRewardedVideo(const std::string& adUnitId);

    static bool ShouldShowConsentDialog();
    static void LoadConsentDialog();
    static void ShowConsentDialog();
    static void GrantConsent();
    static void RevokeConsent();
    static bool CanCollectPersonalInfo();

    static void OnApplicationPause(bool paused);
};

}  // namespace peckish::Assets::Script::Common::Ads
