/*
 * Drives the game's ads through one sequence: Initialize fills the identifier sets and starts the
 * service, StartAdsPool builds the two pools and sets a loading loop running on each, and from
 * then on show requests draw on what the pools hold ready. Banners have no pool; two maps of
 * loaded and shown flags decide which one to show or hide. Reports coming back end in the
 * callbacks stored on the manager, and an unset callback is skipped. The loops hold plain pointers
 * to the pools, so they have to be stopped before a pool is replaced.
 */
#include "game/ads/VQ_AdsManager.h"

#include "engine/io/Log.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/scene/Reflect.h"
#include "game/ads/AdNetworkSettings.h"
#include "game/ads/AdsLogText.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/ads/VQ_AdsListener.h"
#include "game/ads/VQ_AdsPool_Inter.h"
#include "game/ads/VQ_AdsPool_Video.h"
#include "game/ads/VQ_AdsSdk.h"

namespace peckish::Assets::Script::Common::Ads {

ENGINE_COMPONENT_NAMED(VQ_AdsManager, "Assets.Script.Common.Ads.VQ_AdsManager", VQ_AdsManager);

namespace {

// Looks up with find rather than the index operator, so asking about an unknown unit answers false
// and adds no entry.
bool Mapped(const std::map<std::string, bool>& map, const std::string& adUnit) {
    auto it = map.find(adUnit);
    return it != map.end() && it->second;
}

// Clears each list after construction, so the result is empty whatever a default AdsUnits
// contains.
AdsUnits NoUnits() {
    AdsUnits none;
    none._bannerAdUnits.clear();
    none._interstitialAdUnits.clear();
    none._rewardedRichMediaAdUnits.clear();
    none._rewardedVideoAdUnits.clear();
    return none;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares VQ_AdsPool,
// and the unique_ptr members need the complete type to delete a pool.
VQ_AdsManager::VQ_AdsManager() = default;
VQ_AdsManager::~VQ_AdsManager() = default;

// The result refers to a member of the manager. A reference taken before _AdsUnitsGroup changes
// keeps pointing at the old group's set.
const AdsUnits& VQ_AdsManager::_currentAdsUnits() const {
    switch (_AdsUnitsGroup) {
        case AdsUnitsGroup::Android:
            return adsUnits_Android;
        case AdsUnitsGroup::IOS:
            return adsUnits_IOS;
        default:
            return adsUnits_Test;
    }
}

// ---- Engine hooks ----

void VQ_AdsManager::Awake() {
    // The manager's own creation hook: it does not register itself; the lookup finds it on first use.
}

void VQ_AdsManager::OnApplicationPause(bool paused) {
    VQ_AdsSdk::OnApplicationPause(paused);
}

void VQ_AdsManager::OnDestroy() {
    StopLoading();
}

// The delayed start is stopped as well as the loops, because its action would otherwise start them
// later. Clearing the handles leaves nothing stale for the next StartAdsPool.
void VQ_AdsManager::StopLoading() {
    StopCoroutine(m_delayedStart);
    StopCoroutine(m_interLoading);
    StopCoroutine(m_videoLoading);
    m_delayedStart = m_interLoading = m_videoLoading = {};
}

// ---- Start-up ----

void VQ_AdsManager::Initialize() {
    // isStarted is set only after the configuration has loaded, so a call that failed to read it
    // can be repeated, while a call after a success does nothing.
    if (isStarted) return;
    AdsConfig config;
    std::string error;
    if (!config.LoadResource(adsConfig, &error)) {
        engine::Log::Error("VQ_AdsSDK " + error + "; the game runs without ads");
        // All three sets are emptied, so _currentAdsUnits returns no units whichever group is
        // selected.
        adsUnits_Android = adsUnits_IOS = adsUnits_Test = NoUnits();
        return;
    }
    _AdsUnitsGroup = config._AdsUnitsGroup;
    LocationAware = config.LocationAware;
    adsUnits_Android = config.adsUnits_Android;
    adsUnits_IOS = config.adsUnits_IOS;
    adsUnits_Test = config.adsUnits_Test;

    // The listener is attached before InitializeSdk is called below, so that it can already be
    // subscribed when the service starts to report.
    if (!adsListener) adsListener = gameObject()->AddComponent<VQ_AdsListener>();
    isStarted = true;

    // Must follow the assignments above, since the choice of set depends on the group just read.
    const AdsUnits& units = _currentAdsUnits();
    // Every listed unit starts as neither loaded nor shown. Interstitial and video units get
    // entries too, though ShowBanner reads only those of banners.
    for (const auto* list :
         {&units._bannerAdUnits, &units._interstitialAdUnits, &units._rewardedVideoAdUnits}) {
        for (const std::string& unit : *list) {
            _adUnitToLoadedMapping[unit] = false;
            _adUnitToShownMapping[unit] = false;
        }
    }

    engine::platform::AdSdkConfiguration configuration;
    configuration.adUnitId = units._interstitialAdUnits.front();  // the configuration holds at least one
    configuration.logLevel = engine::platform::AdLogLevel::Debug;
    // Networks come from the components on this same game object; a disabled or inactive one is
    // left out of the mediation.
    for (AdNetworkSettings* network : gameObject()->GetComponents<AdNetworkSettings>()) {
        if (network->isActiveAndEnabled()) configuration.mediatedNetworks.push_back(network->Network());
    }
    VQ_AdsSdk::InitializeSdk(configuration);
    VQ_AdsSdk::EnableLocationSupport(LocationAware);
    VQ_AdsSdk::PrepareBanners(units._bannerAdUnits);
    VQ_AdsSdk::PrepareInterstitials(units._interstitialAdUnits);
    VQ_AdsSdk::PrepareRewardedVideos(units._rewardedVideoAdUnits);
}

void VQ_AdsManager::StartAdsPool() {
    // A second start replaces the pools; the loops of the old ones stop with them.
    StopLoading();
    const AdsUnits& units = _currentAdsUnits();
    Pool_Inter = std::make_unique<VQ_AdsPool_Inter>();
    Pool_Inter->Init(units._interstitialAdUnits, kPoolInterval);
    Pool_Video = std::make_unique<VQ_AdsPool_Video>();
    Pool_Video->Init(units._rewardedVideoAdUnits, kPoolInterval);
    // The loop handles are filled only once the delay has passed. Until then, stopping
    // m_delayedStart is enough to keep both loops from starting.
    m_delayedStart = StartCoroutine(delayCall([this] {
        m_interLoading = StartCoroutine(adsLoad(Pool_Inter.get()));
        m_videoLoading = StartCoroutine(adsLoad(Pool_Video.get()));
    }));
    // The empty identifier requests every banner, and false resets the retry counter.
    FetchBanner("", false);
}

// The action is taken by value so that the coroutine keeps its own copy across the wait.
engine::Routine VQ_AdsManager::delayCall(std::function<void()> action) {
    co_await engine::WaitForSeconds{kLoadDelay};
    if (action) action();
}

// Steps first and waits afterwards, so one unit is requested per interval: with 5 seconds and
// three waiting units, the third request comes about 10 seconds after the first. The loop has no
// exit of its own and uses the raw pointer on each round, so the pool must outlive it.
engine::Routine VQ_AdsManager::adsLoad(VQ_AdsPool* pool) {
    for (;;) {
        pool->AdsLoad();
        co_await engine::WaitForSeconds{pool->IntervalTime};
    }
}

// ---- Banners ----

void VQ_AdsManager::FetchBanner(const std::string& adUnitId, bool isCount) {
    if (!VQ_AdsSdk::IsSdkInitialized()) {
        engine::Log::Info("VQ_AdsSDK 广告sdk未启动！@ FetchBanner");
        return;
    }
    const std::vector<std::string>& banners = _currentAdsUnits()._bannerAdUnits;
    if (banners.empty()) return;
    if (isCount) {
        // Retries one to three raise the counter to 3 and go through. The fourth makes it 4, is
        // dropped and sets it back to 0, so a fifth would be requested again as the first of a new
        // series.
        if (++BannerFetchTime > CONST_FetchTimes) {
            BannerFetchTime = 0;
            return;
        }
    } else {
        BannerFetchTime = 0;
    }
    if (!adUnitId.empty()) {
        VQ_AdsSdk::RequestBanner(adUnitId, BannerPosition, kBannerMaxSize);
        return;
    }
    for (const std::string& unit : banners)
        VQ_AdsSdk::RequestBanner(unit, BannerPosition, kBannerMaxSize);
}

void VQ_AdsManager::AdsLoad(const std::string& adUnit) {
    engine::Log::Info("VQ_AdsSDK 记录加载到广告：" + adUnit);
    _adUnitToLoadedMapping[adUnit] = true;
}

// Keeps the shown flag in step with the service: a wanted banner is marked shown, so
// ShowBanner(true) skips it and ShowBanner(false) can hide it.
void VQ_AdsManager::BannerLoaded(const std::string& adUnitId) {
    // The service shows a banner as soon as it has loaded.
    if (BannerShow) {
        _adUnitToShownMapping[adUnitId] = true;
    } else {
        VQ_AdsSdk::ShowBanner(adUnitId, false);
    }
}

void VQ_AdsManager::ShowBanner(bool isShow) {
    // Stored before the loop, so a banner that finishes loading later is kept or hidden by
    // BannerLoaded according to the latest request.
    BannerShow = isShow;
    for (const std::string& unit : _currentAdsUnits()._bannerAdUnits) {
        const bool loaded = Mapped(_adUnitToLoadedMapping, unit);
        const bool shown = Mapped(_adUnitToShownMapping, unit);
        if (isShow) {
            // Skipping shown units moves on to the next loaded one: with A shown and B loaded,
            // another call with true shows B. Hiding has no early return and covers all shown
            // units.
            if (!loaded || shown) continue;
            engine::Log::Info("VQ_AdsSDK ShowBanner  @  " + unit);
            if (GameAnalysisManager* analysis = GameAnalysisManager::instance()) analysis->Banner();
            VQ_AdsSdk::ShowBanner(unit, true);
            _adUnitToShownMapping[unit] = true;
            return;  // one banner per call
        }
        if (loaded && shown) {
            engine::Log::Info("VQ_AdsSDK HideBanner  @  " + unit);
            VQ_AdsSdk::ShowBanner(unit, false);
            _adUnitToShownMapping[unit] = false;
        }
    }
}

void VQ_AdsManager::ShowBannerAd() {
    if (!CheckPlatform()) ShowBanner(true);
}

void VQ_AdsManager::HideBannerAd() {
    if (!CheckPlatform()) ShowBanner(false);
}

void VQ_AdsManager::DestroyBannerAd() {
    engine::Log::Info("VQ_AdsSDK DestroyBanner");
    if (CheckPlatform()) return;
    for (const std::string& unit : _currentAdsUnits()._bannerAdUnits)
        VQ_AdsSdk::DestroyBanner(unit);
}

// ---- Interstitials and rewarded videos ----

void VQ_AdsManager::ShowInterstitial(const std::string& tag) {
    engine::Log::Info("VQ_AdsSDK ShowInter");
    if (CheckPlatform()) return;
    // Recorded before the readiness check, so the tag changes even when no ad is shown.
    currentAdscene = tag;
    if (Pool_Inter && Pool_Inter->IsAdsReady()) Pool_Inter->ShowAds();
}

void VQ_AdsManager::ShowIncentivized(const std::string& tag) {
    engine::Log::Info(std::string("VQ_AdsSDK ShowVideo  ") + BoolText(VQ_AdsSdk::CanCollectPersonalInfo()));
    if (CheckPlatform()) return;
    currentAdscene = tag;
    if (Pool_Video && Pool_Video->IsAdsReady()) Pool_Video->ShowAds();
}

bool VQ_AdsManager::isInterstitialReady() const {
    return Pool_Inter && Pool_Inter->IsAdsReady();
}

// Though const, this can change the pool: the video pool's IsAdsReady moves units the service no
// longer holds back to waiting.
bool VQ_AdsManager::isVideoReady() const {
    return Pool_Video && Pool_Video->IsAdsReady();
}

// Banners and other types answer false here; only the two pooled formats can be available.
bool VQ_AdsManager::IsAvailable(ADType type) const {
    if (CheckPlatform() || !VQ_AdsSdk::IsSdkInitialized()) return false;
    if (type == ADType::Interstitial) return isInterstitialReady();
    if (type == ADType::Incentivized) return isVideoReady();
    return false;
}

bool VQ_AdsManager::CheckPlatform() {
    return !engine::platform::DeviceProfile::Current().isMobile();
}

// ---- Consent ----

void VQ_AdsManager::SetPrivacy(bool isAccept) {
    if (isAccept) {
        VQ_AdsSdk::GrantConsent();
    } else {
        VQ_AdsSdk::RevokeConsent();
    }
    // Logged after the consent call, so the line carries the service's answer following the
    // change.
    engine::Log::Info(std::string("VQ_AdsSDK ") + BoolText(isAccept) +
                      " : cancollectinfo = " + BoolText(VQ_AdsSdk::CanCollectPersonalInfo()));
}

void VQ_AdsManager::ShowGDPR() {
    if (_GDPRCallBack) _GDPRCallBack();
}

// ---- Outcomes ----

void VQ_AdsManager::OnRewardedVideoReceivedRewardEvent(const std::string& /*adUnitId*/,
                                                       const std::string& /*label*/, float /*amount*/) {
    // The identifier, label and amount are ignored; listeners learn only that a reward was
    // granted. A close report for the same video then calls the callback again with false.
    if (IncentivizedAdClose) IncentivizedAdClose(true);
}

void VQ_AdsManager::OnRewardedVideoClosedEvent(const std::string& /*adUnitId*/) {
    if (IncentivizedAdClose) IncentivizedAdClose(false);
}

void VQ_AdsManager::OnRewardedVideoFailedToPlayEvent(const std::string& /*adUnitId*/,
                                                     const std::string& /*error*/) {
    if (IncentivizedAdClose) IncentivizedAdClose(false);
}

// Runs the same callback as a dismissal, so an interstitial reported both shown and dismissed
// calls it twice.
void VQ_AdsManager::OnInterstitialShownEvent(const std::string& /*adUnitId*/) {
    if (OnInterstitiaClose) OnInterstitiaClose();
}

void VQ_AdsManager::OnInterstitialDismissedEvent(const std::string& /*adUnitId*/) {
    if (OnInterstitiaClose) OnInterstitiaClose();
}

// Feeds an outcome in by type instead of through a service event, ending in the same callbacks.
// Types other than these two are ignored.
void VQ_AdsManager::CallBackAction(ADType adsType, CallBackType callBackType) {
    if (adsType == ADType::Interstitial) {
        InterstitialCallBack(callBackType);
    } else if (adsType == ADType::Incentivized) {
        IncentivizedCallBack(callBackType);
    }
}

void VQ_AdsManager::InterstitialCallBack(CallBackType callBackType) {
    if ((callBackType == CallBackType::Show || callBackType == CallBackType::Dismiss) && OnInterstitiaClose)
        OnInterstitiaClose();
}

// Complete gives true, Dismiss and Failed give false. The empty arguments do no harm because the
// handlers ignore them.
void VQ_AdsManager::IncentivizedCallBack(CallBackType callBackType) {
    switch (callBackType) {
        case CallBackType::Complete:
            OnRewardedVideoReceivedRewardEvent("", "", 0);
            break;
        case CallBackType::Dismiss:
            OnRewardedVideoClosedEvent("");
            break;
        case CallBackType::Failed:
            OnRewardedVideoFailedToPlayEvent("", "");
            break;
        default:
            break;
    }
}

}  // namespace peckish::Assets::Script::Common::Ads
