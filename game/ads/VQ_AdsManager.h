#pragma once
// The ad mediation manager: holds the identifier sets (read from the ad configuration at Initialize),
// initialises the ad service, keeps the state of every banner unit, makes the interstitial and
// rewarded-video pools once the service has initialised and loads them on a routine, shows ads when the
// placement policy (GameADManager) asks, and turns the service's outcomes into callbacks. Ads show on
// Android and iOS devices only; elsewhere the show operations return early. Lines it logs start with
// "VQ_AdsSDK ".
//
// Its creation hook is its own and does not register it: the instance is found by the lookup on
// first use (an existing manager in the scene, else a new one under "Main").

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/AdMediation.h"
#include "engine/scene/Routine.h"
#include "game/ads/ADType.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/AdsUnits.h"
#include "game/ads/AdsUnitsGroup.h"
#include "game/ads/CallBackType.h"
#include "game/core/MonoSingleton.h"

namespace peckish::Assets::Script::Common::Ads {

class VQ_AdsListener;
class VQ_AdsPool;

class VQ_AdsManager : public MonoSingleton<VQ_AdsManager> {
public:
    static constexpr int CONST_FetchTimes = 3;  // banner requests after failures before the counter resets
    static constexpr float kPoolInterval = 5;   // seconds between two load steps of a pool
    static constexpr float kLoadDelay = 0.1f;   // from the service's start-up to the first load step
    static constexpr engine::platform::BannerSize kBannerMaxSize{320, 50};

    VQ_AdsManager();
    ~VQ_AdsManager() override;

    // ---- Scene data ----
    std::string adsConfig = AdsConfig::kResourcePath;  // the ad configuration resource
    engine::Ref<VQ_AdsListener> adsListener;           // attached by Initialize when empty

    template <class V>
    void Fields(V& v) {
        v("adsConfig", adsConfig);
        v("adsListener", adsListener);
    }

    // ---- Identifier sets, from the ad configuration ----
    AdsUnitsGroup _AdsUnitsGroup = AdsUnitsGroup::Android;
    AdsUnits adsUnits_Android;
    AdsUnits adsUnits_IOS;
    AdsUnits adsUnits_Test;
    bool LocationAware = false;  // passed to the service's location switch
    // Android: adsUnits_Android, IOS: adsUnits_IOS, any other group: adsUnits_Test.
    const AdsUnits& _currentAdsUnits() const;

    // ---- State ----
    std::map<std::string, bool> _adUnitToLoadedMapping;  // per banner unit: it has loaded
    std::map<std::string, bool> _adUnitToShownMapping;   // per banner unit: it is shown
    engine::platform::BannerPosition BannerPosition = engine::platform::BannerPosition::BottomCenter;
    bool BannerShow = false;                 // the placement policy wants the banner visible
    int BannerFetchTime = 0;                 // banner requests after failures since the counter was reset
    std::string currentAdscene = "default";  // tag of the interstitial or video requested last
    bool isStarted = false;                  // Initialize has run
    std::unique_ptr<VQ_AdsPool> Pool_Inter;  // from the service's start-up on
    std::unique_ptr<VQ_AdsPool> Pool_Video;

    // Outcome of a rewarded video: true when the reward was granted, false when it closed or failed.
    std::function<void(bool)> IncentivizedAdClose;
    std::function<void()> OnInterstitiaClose;  // an interstitial shown, and dismissed
    std::function<void()> _GDPRCallBack;

    // ---- Engine hooks ----
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // ---- Start-up ----
    // Once: reads the ad configuration (an error there is logged and leaves the game without ads),
    // attaches the listener, registers the banner, interstitial and video units, and starts the service.
    void Initialize();
    // The service has initialised: makes the pools, starts their loading 0.1 s later, requests banners.
    void StartAdsPool();

    // ---- Banners ----
    // Requests the unit's banner (every banner unit when empty). isCount: a retry after a failure, at
    // most CONST_FetchTimes in a row.
    void FetchBanner(const std::string& adUnitId, bool isCount);
    void AdsLoad(const std::string& adUnit);
    void BannerLoaded(const std::string& adUnitId);
    // Shows the first loaded banner not yet shown, or hides every shown one.
    void ShowBanner(bool isShow);
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();

    // ---- Interstitials and rewarded videos ----
    void ShowInterstitial(const std::string& tag);
    void ShowIncentivized(const std::string& tag);
    bool isInterstitialReady() const;
    bool isVideoReady() const;
    bool IsAvailable(ADType type) const;
    bool isNoAds() const { return false; }
    // True on a device that is neither Android nor iOS: no ads show there.
    static bool CheckPlatform();

    // ---- Consent ----
    void SetPrivacy(bool isAccept);
    void AcceptGdpr() { SetPrivacy(true); }
    void RejectGdpr() { SetPrivacy(false); }
    void ShowGDPR();

    // ---- Outcomes ----
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                            float amount);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoShownEvent(const std::string& /*adUnitId*/) {}
    void OnInterstitialShownEvent(const std::string& adUnitId);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& /*adUnitId*/, const std::string& /*error*/) {}
    void OnInterstitialExpiredEvent(const std::string& /*adUnitId*/) {}
    void CallBackAction(ADType adsType, CallBackType callBackType);
    void InterstitialCallBack(CallBackType callBackType);
    void IncentivizedCallBack(CallBackType callBackType);

    // ---- Routines ----
    engine::Routine delayCall(std::function<void()> action);
    engine::Routine adsLoad(VQ_AdsPool* pool);

private:
    void StopLoading();

    engine::RoutineHandle m_delayedStart;
    engine::RoutineHandle m_interLoading;
    engine::RoutineHandle m_videoLoading;
};

}  // namespace peckish::Assets::Script::Common::Ads
