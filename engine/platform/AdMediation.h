#pragma once
// The ad mediation service the game's ad layer talks to: initialisation, consent, banners,
// interstitials and rewarded videos, and the events that report what happened. On the desktop the
// service is AdSimulator; a phone build installs a binding of the real service in its place.
//
// Calls return at once; what they cause is reported through events() in a later frame. The service
// shows whatever it is asked to: deciding on which platforms ads appear is the game's job. Main
// thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/platform/AdMediationEvents.h"

namespace engine::platform {

enum class AdLogLevel { Debug, Info, None };

// One mediated ad network and its options, as the network's settings give them.
struct MediatedNetwork {
    std::string name;
    std::map<std::string, std::string> options;
};

struct AdSdkConfiguration {
    std::string adUnitId;  // any of the application's ad units; identifies the application
    AdLogLevel logLevel = AdLogLevel::None;
    std::vector<MediatedNetwork> mediatedNetworks;
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

// A banner size in density-independent points (160 to the inch).
struct BannerSize {
    float width = 320;
    float height = 50;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // ---- Start-up ----
    // Initialises the service; OnSdkInitializedEvent follows once it is ready. A second call is ignored.
    virtual void InitializeSdk(const AdSdkConfiguration& configuration) = 0;
    virtual bool IsSdkInitialized() const = 0;
    virtual void EnableLocationSupport(bool enabled) = 0;
    // Makes a format ready for these ad units; a unit is requested only in a format it was prepared for.
    virtual void PrepareBanners(const std::vector<std::string>& adUnitIds) = 0;
    virtual void PrepareInterstitials(const std::vector<std::string>& adUnitIds) = 0;
    virtual void PrepareRewardedVideos(const std::vector<std::string>& adUnitIds) = 0;

    // ---- Banners ----
    // Creates (or re-creates) the unit's banner and loads it; a banner shows as soon as it has
    // loaded, until it is hidden or destroyed. OnAdLoadedEvent or OnAdFailedEvent follows.
    virtual void RequestBanner(const std::string& adUnitId, BannerPosition position, BannerSize maxSize) = 0;
    virtual void ShowBanner(const std::string& adUnitId, bool show) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // ---- Interstitials ----
    virtual void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                       const std::string& userDataKeywords) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    // Shows the unit's loaded interstitial (it is used up); nothing when none is ready.
    virtual void ShowInterstitialAd(const std::string& adUnitId) = 0;

    // ---- Rewarded videos ----
    // Requests a video with the default options.
    virtual void RequestRewardedVideo(const std::string& adUnitId) = 0;
    // The service holds a video for this unit.
    virtual bool HasRewardedVideo(const std::string& adUnitId) const = 0;
    // Plays the unit's video (it is used up); OnRewardedVideoFailedToPlayEvent when it cannot.
    virtual void ShowRewardedVideo(const std::string& adUnitId) = 0;

    // ---- Consent to personal data ----
    virtual bool ShouldShowConsentDialog() const = 0;
    virtual void LoadConsentDialog() = 0;
    virtual void ShowConsentDialog() = 0;
    virtual void GrantConsent() = 0;
    virtual void RevokeConsent() = 0;
    virtual bool CanCollectPersonalInfo() const = 0;

    // ---- Application ----
    virtual void OnApplicationPause(bool paused) = 0;

    AdMediationEvents& events() { return m_events; }

    // The service the game uses; null until the program installs one.
    static AdMediation* Current();
    static void SetCurrent(AdMediation* service);

protected:
    AdMediationEvents m_events;
};

}  // namespace engine::platform
