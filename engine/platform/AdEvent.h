#pragma once
// One event of the ad mediation service, as its listener receives it: the kind and its arguments.
// The names are the events' names on the listener ("OnAdLoadedEvent" is a banner that loaded).

#include <nlohmann/json.hpp>
#include <string>

namespace engine::platform {

enum class AdEventType {
    SdkInitialized,  // (ad unit used to initialise)
    ConsentDialogLoaded,
    ConsentDialogFailed,  // (error)
    ConsentDialogShown,
    BannerLoaded,     // (unit, height)
    BannerFailed,     // (unit, error)
    BannerClicked,    // (unit)
    BannerExpanded,   // (unit)
    BannerCollapsed,  // (unit)
    InterstitialLoaded,
    InterstitialFailed,  // (unit, error): a load failed, or a show did
    InterstitialShown,
    InterstitialClicked,
    InterstitialDismissed,
    InterstitialExpired,
    RewardedVideoLoaded,
    RewardedVideoFailed,  // (unit, error): a load failed
    RewardedVideoExpired,
    RewardedVideoShown,
    RewardedVideoClicked,
    RewardedVideoFailedToPlay,    // (unit, error)
    RewardedVideoReceivedReward,  // (unit, label, amount)
    RewardedVideoClosed,
    RewardedVideoLeavingApplication,
};

// "OnSdkInitializedEvent", "OnConsentDialogLoadedEvent", ..., "OnAdLoadedEvent", ...,
// "OnRewardedVideoLeavingApplicationEvent".
const char* AdEventName(AdEventType type);

struct AdEvent {
    AdEventType type = AdEventType::SdkInitialized;
    std::string adUnitId;
    std::string error;
    float height = 0;  // banner loaded: the banner's height in density-independent points
    std::string rewardLabel;
    float rewardAmount = 0;

    const char* name() const { return AdEventName(type); }
    // The name and the arguments the event carries: "OnAdLoadedEvent 0123...ef 50",
    // "OnRewardedVideoReceivedRewardEvent 0123...ef coins 10", "OnConsentDialogFailedEvent <error>".
    std::string ToString() const;
    // {"name":"OnAdLoadedEvent","unit":"...","height":50}: the fields the event carries, as the trace
    // writes them after its own "frame" and "event".
    nlohmann::ordered_json ToJson() const;
};

}  // namespace engine::platform
