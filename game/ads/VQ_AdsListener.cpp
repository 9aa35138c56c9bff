/*
 * Connects the ad service's events to the mediation manager, its pools and analytics. OnEnable
 * subscribes a handler to each event it uses, and every subscription leaves an undo step that
 * Unsubscribe runs on disable or destruction. The handlers log the event and, where more is
 * needed, look up the manager at that moment and pass the ad unit on: load results of
 * interstitials and videos go to their pool, banner results and video outcomes to the manager
 * itself.
 */
#include "game/ads/VQ_AdsListener.h"

#include "engine/io/Log.h"
#include "engine/scene/Reflect.h"
#include "game/ads/AdsLogText.h"
#include "game/ads/AwardAdType.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/ads/VQ_AdsManager.h"
#include "game/ads/VQ_AdsPool.h"
#include "game/ads/VQ_AdsSdk.h"

namespace peckish::Assets::Script::Common::Ads {

ENGINE_COMPONENT_NAMED(VQ_AdsListener, "Assets.Script.Common.Ads.VQ_AdsListener", VQ_AdsListener);

namespace {

// The manager holds the reward type as text, so the match is on the exact name, "cut" or "free".
bool IsAwardType(const std::string& scene, AwardAdType type) {
    return scene == AwardAdTypeName(type);
}

}  // namespace

// Covers destruction without an earlier OnDisable; after one, the list is empty and nothing
// happens.
VQ_AdsListener::~VQ_AdsListener() {
    Unsubscribe();
}

// Ties one member function to one signal and records how to undo it. Args is deduced from the
// signal, so a handler with incompatible parameters does not compile. The undo step holds the
// signal by reference, so it may run only while the service that owns the signal exists;
// Unsubscribe checks for that.
template <class... Args, class Method>
void VQ_AdsListener::Subscribe(engine::platform::Signal<Args...>& signal, Method method) {
    // The signal keeps the lambda, so it reaches the listener through a Ref and skips the call
    // when get() gives null.
    engine::Ref<VQ_AdsListener> self(this);
    int id = signal.Subscribe([self, method](Args... args) {
        if (VQ_AdsListener* listener = self.get()) (listener->*method)(args...);
    });
    m_unsubscribe.push_back([&signal, id] { signal.Unsubscribe(id); });
}

void VQ_AdsListener::OnEnable() {
    engine::platform::AdMediationEvents* events = VQ_AdsSdk::Events();
    // Without a service there is nothing to subscribe to, and this component does not try again
    // until its next OnEnable.
    if (!events) {
        engine::Log::Warning(TAG + "no ad service is installed; its events are not handled");
        return;
    }
    // Drops subscriptions left from an earlier enable; without this, a second OnEnable would have
    // each event handled twice.
    Unsubscribe();
    // Remembers which service the undo steps belong to. It must come after Unsubscribe, which
    // resets it to null.
    m_service = VQ_AdsSdk::Service();
    Subscribe(events->OnSdkInitializedEvent, &VQ_AdsListener::OnSdkInitializedEvent);
    Subscribe(events->OnConsentDialogLoadedEvent, &VQ_AdsListener::OnConsentDialogLoadedEvent);
    Subscribe(events->OnConsentDialogFailedEvent, &VQ_AdsListener::OnConsentDialogFailedEvent);
    Subscribe(events->OnConsentDialogShownEvent, &VQ_AdsListener::OnConsentDialogShownEvent);
    Subscribe(events->OnAdLoadedEvent, &VQ_AdsListener::OnAdLoadedEvent);
    Subscribe(events->OnAdFailedEvent, &VQ_AdsListener::OnAdFailedEvent);
    Subscribe(events->OnAdClickedEvent, &VQ_AdsListener::OnAdClickedEvent);
    Subscribe(events->OnAdExpandedEvent, &VQ_AdsListener::OnAdExpandedEvent);
    Subscribe(events->OnAdCollapsedEvent, &VQ_AdsListener::OnAdCollapsedEvent);
    Subscribe(events->OnInterstitialLoadedEvent, &VQ_AdsListener::OnInterstitialLoadedEvent);
    Subscribe(events->OnInterstitialFailedEvent, &VQ_AdsListener::OnInterstitialFailedEvent);
    Subscribe(events->OnInterstitialShownEvent, &VQ_AdsListener::OnInterstitialShownEvent);
    Subscribe(events->OnInterstitialClickedEvent, &VQ_AdsListener::OnInterstitialClickedEvent);
    Subscribe(events->OnInterstitialDismissedEvent, &VQ_AdsListener::OnInterstitialDismissedEvent);
    Subscribe(events->OnInterstitialExpiredEvent, &VQ_AdsListener::OnInterstitialExpiredEvent);
    Subscribe(events->OnRewardedVideoLoadedEvent, &VQ_AdsListener::OnRewardedVideoLoadedEvent);
    Subscribe(events->OnRewardedVideoFailedEvent, &VQ_AdsListener::OnRewardedVideoFailedEvent);
    Subscribe(events->OnRewardedVideoExpiredEvent, &VQ_AdsListener::OnRewardedVideoExpiredEvent);
    Subscribe(events->OnRewardedVideoShownEvent, &VQ_AdsListener::OnRewardedVideoShownEvent);
    Subscribe(events->OnRewardedVideoClickedEvent, &VQ_AdsListener::OnRewardedVideoClickedEvent);
    Subscribe(events->OnRewardedVideoFailedToPlayEvent, &VQ_AdsListener::OnRewardedVideoFailedToPlayEvent);
    Subscribe(events->OnRewardedVideoReceivedRewardEvent,
              &VQ_AdsListener::OnRewardedVideoReceivedRewardEvent);
    Subscribe(events->OnRewardedVideoClosedEvent, &VQ_AdsListener::OnRewardedVideoClosedEvent);
    Subscribe(events->OnRewardedVideoLeavingApplicationEvent,
              &VQ_AdsListener::OnRewardedVideoLeavingApplicationEvent);
}

// Events raised while the component is disabled are not handled here; OnEnable subscribes again.
void VQ_AdsListener::OnDisable() {
    Unsubscribe();
}

void VQ_AdsListener::Unsubscribe() {
    // A service that is no longer installed may be gone: its subscriptions went with it.
    if (m_service && m_service == VQ_AdsSdk::Service()) {
        for (const auto& unsubscribe : m_unsubscribe)
            unsubscribe();
    }
    // Cleared whether or not the steps ran, since they are of no use for a replaced service. It
    // also makes a second call harmless.
    m_unsubscribe.clear();
    m_service = nullptr;
}

void VQ_AdsListener::LogTagged(const std::string& message) const {
    engine::Log::Info(TAG + message);
}

// Action "load banner", unit "U" and error "timeout" log "Failed to load banner ad unit U:
// timeout" behind the tag. An empty error drops the colon as well.
void VQ_AdsListener::LogFailure(const char* action, const std::string& adUnitId,
                                const std::string& error) const {
    LogTagged(std::string("Failed to ") + action + " ad unit " + adUnitId +
              (error.empty() ? "" : ": " + error));
}

// Prefers the manager on the same object and falls back to the shared instance. The result can be
// null, so callers check it. It is looked up for each event and not stored, so a manager that
// appears later is found.
VQ_AdsManager* VQ_AdsListener::Manager() const {
    if (VQ_AdsManager* own = GetComponent<VQ_AdsManager>()) return own;
    return VQ_AdsManager::Instance();
}

// ---- Start-up and consent ----

void VQ_AdsListener::OnSdkInitializedEvent(const std::string& /*adUnitId*/) {
    // The pools start on this event and not in OnEnable, so that the SDK has reported its
    // initialisation first.
    if (VQ_AdsManager* manager = Manager()) manager->StartAdsPool();
}

void VQ_AdsListener::OnConsentDialogLoadedEvent() {
    LogTagged("OnConsentDialogLoadedEvent: dialog loaded");
    // Loading and showing are separate steps; the dialog is shown as soon as its load is reported.
    VQ_AdsSdk::ShowConsentDialog();
}

void VQ_AdsListener::OnConsentDialogFailedEvent(const std::string& error) {
    LogTagged("OnConsentDialogFailedEvent: " + error);
    // A failed load is requested again while the dialog should still be shown; once that is no
    // longer so, the retries end.
    if (VQ_AdsSdk::ShouldShowConsentDialog()) VQ_AdsSdk::LoadConsentDialog();
}

void VQ_AdsListener::OnConsentDialogShownEvent() {
    LogTagged("OnConsentDialogShownEvent: dialog shown");
}

// ---- Banners ----

void VQ_AdsListener::OnAdLoadedEvent(const std::string& adUnitId, float height) {
    LogTagged("OnAdLoadedEvent: " + adUnitId + " height: " + FloatText(height));
    if (VQ_AdsManager* manager = Manager()) {
        manager->AdsLoad(adUnitId);
        manager->BannerLoaded(adUnitId);
    }
}

void VQ_AdsListener::OnAdFailedEvent(const std::string& adUnitId, const std::string& error) {
    LogFailure("load banner", adUnitId, error);
    if (VQ_AdsManager* manager = Manager()) manager->FetchBanner(adUnitId, true);
}

// Clicks, expansion and collapse of a banner are only logged and change no state here.
void VQ_AdsListener::OnAdClickedEvent(const std::string& adUnitId) {
    LogTagged("OnAdClickedEvent: " + adUnitId);
}

void VQ_AdsListener::OnAdExpandedEvent(const std::string& adUnitId) {
    LogTagged("OnAdExpandedEvent: " + adUnitId);
}

void VQ_AdsListener::OnAdCollapsedEvent(const std::string& adUnitId) {
    LogTagged("OnAdCollapsedEvent: " + adUnitId);
}

// ---- Interstitials ----

void VQ_AdsListener::OnInterstitialLoadedEvent(const std::string& adUnitId) {
    LogTagged("OnInterstitialLoadedEvent: " + adUnitId);
    VQ_AdsManager* manager = Manager();
    // The pool is checked apart from the manager, since a manager may be there without one. The
    // other handlers that use a pool follow the same rule.
    if (manager && manager->Pool_Inter) manager->Pool_Inter->LoadIntAds(adUnitId);
}

void VQ_AdsListener::OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error) {
    LogFailure("load interstitial", adUnitId, error);
    VQ_AdsManager* manager = Manager();
    if (manager && manager->Pool_Inter) manager->Pool_Inter->LoadFail(adUnitId);
}

void VQ_AdsListener::OnInterstitialShownEvent(const std::string& adUnitId) {
    LogTagged("OnInterstitialShownEvent: " + adUnitId);
    if (VQ_AdsManager* manager = Manager()) {
        manager->OnInterstitialShownEvent(adUnitId);
        if (manager->Pool_Inter) manager->Pool_Inter->AdsInterShown(adUnitId, false);
    }
    // Sent even when no manager was found, as "Interstitial_view" with the default pattern.
    if (GameAnalysisManager* analysis = GameAnalysisManager::instance()) analysis->InterstitialAll("view");
}

void VQ_AdsListener::OnInterstitialClickedEvent(const std::string& adUnitId) {
    engine::Log::Info("OnInterstitialClickedEvent: " + adUnitId);
}

void VQ_AdsListener::OnInterstitialDismissedEvent(const std::string& adUnitId) {
    LogTagged("OnInterstitialDismissedEvent: " + adUnitId);
    // The interstitial pool was already told at the shown event, so the dismissal goes to the
    // manager alone.
    if (VQ_AdsManager* manager = Manager()) manager->OnInterstitialDismissedEvent(adUnitId);
}

void VQ_AdsListener::OnInterstitialExpiredEvent(const std::string& adUnitId) {
    LogTagged("OnInterstitialExpiredEvent: " + adUnitId);
}

// ---- Rewarded videos ----

void VQ_AdsListener::OnRewardedVideoLoadedEvent(const std::string& adUnitId) {
    LogTagged("OnRewardedVideoLoadedEvent: " + adUnitId);
    VQ_AdsManager* manager = Manager();
    if (manager && manager->Pool_Video) manager->Pool_Video->LoadAds(adUnitId);
}

void VQ_AdsListener::OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error) {
    LogFailure("load rewarded video", adUnitId, error);
    VQ_AdsManager* manager = Manager();
    if (manager && manager->Pool_Video) manager->Pool_Video->LoadFail(adUnitId);
}

void VQ_AdsListener::OnRewardedVideoExpiredEvent(const std::string& adUnitId) {
    LogTagged("OnRewardedVideoExpiredEvent: " + adUnitId);
}

void VQ_AdsListener::OnRewardedVideoShownEvent(const std::string& adUnitId) {
    LogTagged("OnRewardedVideoShownEvent: " + adUnitId);
    VQ_AdsManager* manager = Manager();
    GameAnalysisManager* analysis = GameAnalysisManager::instance();
    // The event carries just the ad unit, so the reward type is read from the manager. Only a
    // "cut" video reports its view, as "Rewarded_levelreplay_view"; a "free" one sends nothing
    // here.
    if (manager && analysis && IsAwardType(manager->currentAdscene, AwardAdType::cut))
        analysis->RewardVideo("levelreplay", "view");
}

void VQ_AdsListener::OnRewardedVideoClickedEvent(const std::string& adUnitId) {
    LogTagged("OnRewardedVideoClickedEvent: " + adUnitId);
    VQ_AdsManager* manager = Manager();
    GameAnalysisManager* analysis = GameAnalysisManager::instance();
    if (!manager || !analysis) return;
    // Unlike views, clicks are reported for both reward types: "Rewarded_levelreplay_click" for
    // "cut" and "Rewarded_freecoin_click" for "free". Any other scene sends nothing.
    if (IsAwardType(manager->currentAdscene, AwardAdType::cut)) {
        analysis->RewardVideo("levelreplay", "click");
    } else if (IsAwardType(manager->currentAdscene, AwardAdType::free)) {
        analysis->RewardVideo("freecoin", "click");
    }
}

void VQ_AdsListener::OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error) {
    LogFailure("play rewarded video", adUnitId, error);
    if (VQ_AdsManager* manager = Manager()) {
        // Passes true where a close passes false, which lets the pool tell a video that could not
        // play from one that was closed. It comes first, so code reacting to the close below finds
        // the pool already told.
        if (manager->Pool_Video) manager->Pool_Video->AdsShown(adUnitId, true);
        // A video that fails to play ends through the same manager call as a closed one, so both
        // endings share one path.
        manager->OnRewardedVideoClosedEvent(adUnitId);
    }
}

void VQ_AdsListener::OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                                        float amount) {
    LogTagged("OnRewardedVideoReceivedRewardEvent for ad unit id " + adUnitId + " currency:" + label +
              " amount:" + FloatText(amount));
    // Passes on the reward only. The pool is left alone until the separate close event, which also
    // ends the video for the manager.
    if (VQ_AdsManager* manager = Manager())
        manager->OnRewardedVideoReceivedRewardEvent(adUnitId, label, amount);
}

void VQ_AdsListener::OnRewardedVideoClosedEvent(const std::string& adUnitId) {
    LogTagged("OnRewardedVideoClosedEvent: " + adUnitId);
    if (VQ_AdsManager* manager = Manager()) {
        manager->OnRewardedVideoClosedEvent(adUnitId);
        if (manager->Pool_Video) manager->Pool_Video->AdsShown(adUnitId, false);
    }
}

void VQ_AdsListener::OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId) {
    LogTagged("OnRewardedVideoLeavingApplicationEvent: " + adUnitId);
}

}  // namespace peckish::Assets::Script::Common::Ads
