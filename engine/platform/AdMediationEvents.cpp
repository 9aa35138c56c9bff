/*
 * Fans one AdEvent out to the signal that matches its type. The observer gets the whole event
 * first, then the subscribers get only the arguments their signal declares, taken from the event's
 * fields. Banner types map to the signals named OnAd..., without the word banner.
 */
#include "engine/platform/AdMediationEvents.h"

namespace engine::platform {

void AdMediationEvents::Raise(const AdEvent& e) {
    // The observer is optional, and calling an empty std::function would throw.
    if (m_observer) m_observer(e);
    // Signals declare strings as const references, so handlers are handed references into the
    // event itself. One that needs the text after it returns has to copy it.
    const std::string& u = e.adUnitId;
    // No default case: a value outside the enumeration reaches the observer but no subscriber.
    switch (e.type) {
        case AdEventType::SdkInitialized:
            OnSdkInitializedEvent.Raise(u);
            break;
        case AdEventType::ConsentDialogLoaded:
            OnConsentDialogLoadedEvent.Raise();
            break;
        case AdEventType::ConsentDialogFailed:
            // This signal's single string is the error text. Passing the unit instead would
            // compile just as well, since both are strings.
            OnConsentDialogFailedEvent.Raise(e.error);
            break;
        case AdEventType::ConsentDialogShown:
            OnConsentDialogShownEvent.Raise();
            break;
        case AdEventType::BannerLoaded:
            OnAdLoadedEvent.Raise(u, e.height);
            break;
        case AdEventType::BannerFailed:
            OnAdFailedEvent.Raise(u, e.error);
            break;
        case AdEventType::BannerClicked:
            OnAdClickedEvent.Raise(u);
            break;
        case AdEventType::BannerExpanded:
            OnAdExpandedEvent.Raise(u);
            break;
        case AdEventType::BannerCollapsed:
            OnAdCollapsedEvent.Raise(u);
            break;
        case AdEventType::InterstitialLoaded:
            OnInterstitialLoadedEvent.Raise(u);
            break;
        case AdEventType::InterstitialFailed:
            // Unit first, then error, in each failure signal that has both. The two have the same
            // type, so the compiler would not notice a swap.
            OnInterstitialFailedEvent.Raise(u, e.error);
            break;
        case AdEventType::InterstitialShown:
            OnInterstitialShownEvent.Raise(u);
            break;
        case AdEventType::InterstitialClicked:
            OnInterstitialClickedEvent.Raise(u);
            break;
        case AdEventType::InterstitialDismissed:
            OnInterstitialDismissedEvent.Raise(u);
            break;
        case AdEventType::InterstitialExpired:
            OnInterstitialExpiredEvent.Raise(u);
            break;
        case AdEventType::RewardedVideoLoaded:
            OnRewardedVideoLoadedEvent.Raise(u);
            break;
        case AdEventType::RewardedVideoFailed:
            OnRewardedVideoFailedEvent.Raise(u, e.error);
            break;
        case AdEventType::RewardedVideoExpired:
            OnRewardedVideoExpiredEvent.Raise(u);
            break;
        case AdEventType::RewardedVideoShown:
            OnRewardedVideoShownEvent.Raise(u);
            break;
        case AdEventType::RewardedVideoClicked:
            OnRewardedVideoClickedEvent.Raise(u);
            break;
        case AdEventType::RewardedVideoFailedToPlay:
            OnRewardedVideoFailedToPlayEvent.Raise(u, e.error);
            break;
        case AdEventType::RewardedVideoReceivedReward:
            // The only signal with three arguments: the label and the amount come straight from
            // the event, unchecked.
            OnRewardedVideoReceivedRewardEvent.Raise(u, e.rewardLabel, e.rewardAmount);
            break;
        case AdEventType::RewardedVideoClosed:
            OnRewardedVideoClosedEvent.Raise(u);
            break;
        case AdEventType::RewardedVideoLeavingApplication:
            OnRewardedVideoLeavingApplicationEvent.Raise(u);
            break;
    }
}

}  // namespace engine::platform
