#pragma once
// The events of the ad mediation service, one per kind, each with its own subscribers (the game's
// ad listener subscribes a handler to each when it is enabled and removes them when disabled).
// Every event is raised on the main thread, in a later frame than the call that caused it.
// Arguments: ad unit id, then as named (error texts, a banner's height in density-independent
// points, a reward's label and amount).

#include <functional>
#include <string>

#include "engine/platform/AdEvent.h"
#include "engine/platform/Signal.h"

namespace engine::platform {

class AdMediationEvents {
public:
    using Unit = const std::string&;

    Signal<Unit> OnSdkInitializedEvent;  // (the ad unit the service was initialised with)

    Signal<> OnConsentDialogLoadedEvent;
    Signal<const std::string&> OnConsentDialogFailedEvent;  // (error)
    Signal<> OnConsentDialogShownEvent;

    Signal<Unit, float> OnAdLoadedEvent;               // banner (unit, height)
    Signal<Unit, const std::string&> OnAdFailedEvent;  // banner (unit, error)
    Signal<Unit> OnAdClickedEvent;
    Signal<Unit> OnAdExpandedEvent;
    Signal<Unit> OnAdCollapsedEvent;

    Signal<Unit> OnInterstitialLoadedEvent;
    Signal<Unit, const std::string&> OnInterstitialFailedEvent;  // (unit, error)
    Signal<Unit> OnInterstitialShownEvent;
    Signal<Unit> OnInterstitialClickedEvent;
    Signal<Unit> OnInterstitialDismissedEvent;
    Signal<Unit> OnInterstitialExpiredEvent;

    Signal<Unit> OnRewardedVideoLoadedEvent;
    Signal<Unit, const std::string&> OnRewardedVideoFailedEvent;  // a load failed (unit, error)
    Signal<Unit> OnRewardedVideoExpiredEvent;
    Signal<Unit> OnRewardedVideoShownEvent;
    Signal<Unit> OnRewardedVideoClickedEvent;
    Signal<Unit, const std::string&> OnRewardedVideoFailedToPlayEvent;           // (unit, error)
    Signal<Unit, const std::string&, float> OnRewardedVideoReceivedRewardEvent;  // (unit, label, amount)
    Signal<Unit> OnRewardedVideoClosedEvent;
    Signal<Unit> OnRewardedVideoLeavingApplicationEvent;

    // Sees every event before its subscribers do (the run's trace).
    void SetObserver(std::function<void(const AdEvent&)> observer) { m_observer = std::move(observer); }
    // Binding side: hands the event to the observer, then to the event's subscribers.
    void Raise(const AdEvent& event);

private:
    std::function<void(const AdEvent&)> m_observer;
};

}  // namespace engine::platform
