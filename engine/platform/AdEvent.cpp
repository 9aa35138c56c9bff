/*
 * Turns an ad event into its listener name, a line of text or a JSON object. An AdEvent has room
 * for the arguments of every kind, so one table, CarriedBy, decides which of them are meaningful
 * for a given type. ToString and ToJson both consult it, which keeps the two outputs in agreement
 * about what an event carries.
 */
#include "engine/platform/AdEvent.h"

#include <cmath>

namespace engine::platform {

namespace {

// Bit flags, combined with | and tested with &: a loaded banner is kUnit | kHeight, which is 5.
enum Carries { kNone = 0, kUnit = 1, kError = 2, kHeight = 4, kReward = 8 };

// Says which AdEvent fields are written out for a type. The arguments passed in
// AdMediationEvents::Raise follow the same pattern, so a change to one needs the matching change
// in the other.
int CarriedBy(AdEventType type) {
    switch (type) {
        case AdEventType::SdkInitialized:
            return kUnit;
        case AdEventType::ConsentDialogLoaded:
        case AdEventType::ConsentDialogShown:
            return kNone;
        case AdEventType::ConsentDialogFailed:
            return kError;
        case AdEventType::BannerLoaded:
            return kUnit | kHeight;
        case AdEventType::BannerFailed:
        case AdEventType::InterstitialFailed:
        case AdEventType::RewardedVideoFailed:
        case AdEventType::RewardedVideoFailedToPlay:
            return kUnit | kError;
        case AdEventType::RewardedVideoReceivedReward:
            return kUnit | kReward;
        // Clicks, closes, expiries and the like carry the unit alone. A new type with more
        // arguments needs its own case, or they are left out of the text and the JSON.
        default:
            return kUnit;
    }
}

// 50 as "50", 0.5 as "0.5".
std::string Number(float v) {
    // Infinity equals its own floor, so the finite test is needed, and the 1e9 limit keeps the
    // cast within range.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f)
        return std::to_string(static_cast<long long>(v));
    // The float is widened to double here, so 0.1f prints as 0.10000000149011612. A whole number
    // from 1e9 up keeps its decimal, as in 2000000000.0, and NaN or infinity prints as null.
    return nlohmann::json(v).dump();
}

}  // namespace

const char* AdEventName(AdEventType type) {
    switch (type) {
        case AdEventType::SdkInitialized:
            return "OnSdkInitializedEvent";
        case AdEventType::ConsentDialogLoaded:
            return "OnConsentDialogLoadedEvent";
        case AdEventType::ConsentDialogFailed:
            return "OnConsentDialogFailedEvent";
        case AdEventType::ConsentDialogShown:
            return "OnConsentDialogShownEvent";
        case AdEventType::BannerLoaded:
            return "OnAdLoadedEvent";
        case AdEventType::BannerFailed:
            return "OnAdFailedEvent";
        case AdEventType::BannerClicked:
            return "OnAdClickedEvent";
        case AdEventType::BannerExpanded:
            return "OnAdExpandedEvent";
        case AdEventType::BannerCollapsed:
            return "OnAdCollapsedEvent";
        case AdEventType::InterstitialLoaded:
            return "OnInterstitialLoadedEvent";
        case AdEventType::InterstitialFailed:
            return "OnInterstitialFailedEvent";
        case AdEventType::InterstitialShown:
            return "OnInterstitialShownEvent";
        case AdEventType::InterstitialClicked:
            return "OnInterstitialClickedEvent";
        case AdEventType::InterstitialDismissed:
            return "OnInterstitialDismissedEvent";
        case AdEventType::InterstitialExpired:
            return "OnInterstitialExpiredEvent";
        case AdEventType::RewardedVideoLoaded:
            return "OnRewardedVideoLoadedEvent";
        case AdEventType::RewardedVideoFailed:
            return "OnRewardedVideoFailedEvent";
        case AdEventType::RewardedVideoExpired:
            return "OnRewardedVideoExpiredEvent";
        case AdEventType::RewardedVideoShown:
            return "OnRewardedVideoShownEvent";
        case AdEventType::RewardedVideoClicked:
            return "OnRewardedVideoClickedEvent";
        case AdEventType::RewardedVideoFailedToPlay:
            return "OnRewardedVideoFailedToPlayEvent";
        case AdEventType::RewardedVideoReceivedReward:
            return "OnRewardedVideoReceivedRewardEvent";
        case AdEventType::RewardedVideoClosed:
            return "OnRewardedVideoClosedEvent";
        case AdEventType::RewardedVideoLeavingApplication:
            return "OnRewardedVideoLeavingApplicationEvent";
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // about a type that was added without a name.
    return "?";
}

// Arguments follow the name in a fixed order, separated by single spaces. A field the type carries
// is written even when empty, which leaves a trailing or double space.
std::string AdEvent::ToString() const {
    int carried = CarriedBy(type);
    std::string text = name();
    if (carried & kUnit) text += " " + adUnitId;
    if (carried & kHeight) text += " " + Number(height);
    if (carried & kReward) text += " " + rewardLabel + " " + Number(rewardAmount);
    if (carried & kError) text += " " + error;
    return text;
}

nlohmann::ordered_json AdEvent::ToJson() const {
    int carried = CarriedBy(type);
    // The ordered variant keeps keys in insertion order, so the name comes first in the output.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["name"] = name();
    if (carried & kUnit) j["unit"] = adUnitId;
    if (carried & kHeight) j["height"] = height;
    if (carried & kReward) {
        j["label"] = rewardLabel;
        j["amount"] = rewardAmount;
    }
    if (carried & kError) j["error"] = error;
    return j;
}

}  // namespace engine::platform
