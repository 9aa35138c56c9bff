/*
 * Forwards ad calls to the currently installed mediation service and traces the ones that act on
 * it. Actions go through Call, which writes the trace line and returns the service, while queries
 * skip it and leave no line. Without a service an action does nothing beyond its trace line, and a
 * query answers false or null, so callers need no check of their own.
 */
#include "game/ads/VQ_AdsSdk.h"

#include <nlohmann/json.hpp>

#include "engine/io/Trace.h"

namespace peckish::Assets::Script::Common::Ads {

using engine::platform::AdMediation;

namespace {

// The switch has no default; a value outside the listed positions falls through to the question
// mark.
const char* PositionName(engine::platform::BannerPosition position) {
    using engine::platform::BannerPosition;
    switch (position) {
        case BannerPosition::TopLeft:
            return "TopLeft";
        case BannerPosition::TopCenter:
            return "TopCenter";
        case BannerPosition::TopRight:
            return "TopRight";
        case BannerPosition::Centered:
            return "Centered";
        case BannerPosition::BottomLeft:
            return "BottomLeft";
        case BannerPosition::BottomCenter:
            return "BottomCenter";
        case BannerPosition::BottomRight:
            return "BottomRight";
    }
    return "?";
}

// Writes the call's trace line and hands back the service to make it on (null when none is installed).
AdMediation* Call(const char* name, nlohmann::ordered_json arguments = nlohmann::ordered_json::object()) {
    // The ordered type keeps insertion order, so the call name leads the line and the arguments
    // follow as the caller listed them.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["call"] = name;
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        fields[it.key()] = it.value();
    // Written before the service is looked up, so the trace shows a call even when no service is
    // there to receive it.
    engine::Trace::Write("ad", fields);
    return AdMediation::Current();
}

// The double braces make an object with one key, the argument shape shared by calls that trace
// nothing but a unit.
nlohmann::ordered_json Unit(const std::string& adUnitId) {
    return {{"unit", adUnitId}};
}

}  // namespace

// Null without a service, so a subscriber has to check before connecting. The pointer refers into
// the service and is valid only as long as that lives.
engine::platform::AdMediationEvents* VQ_AdsSdk::Events() {
    AdMediation* service = Service();
    return service ? &service->events() : nullptr;
}

void VQ_AdsSdk::InitializeSdk(const engine::platform::AdSdkConfiguration& configuration) {
    // Only the network names are traced, in the order of the configuration; the service receives
    // the complete configuration.
    nlohmann::ordered_json networks = nlohmann::ordered_json::array();
    for (const auto& network : configuration.mediatedNetworks)
        networks.push_back(network.name);
    if (AdMediation* service =
            Call("InitializeSdk", {{"unit", configuration.adUnitId}, {"networks", networks}}))
        service->InitializeSdk(configuration);
}

// Also false when no service is installed, which makes FetchBanner and IsAvailable in the manager
// stop early.
bool VQ_AdsSdk::IsSdkInitialized() {
    AdMediation* service = Service();
    return service && service->IsSdkInitialized();
}

void VQ_AdsSdk::EnableLocationSupport(bool enabled) {
    if (AdMediation* service = Call("EnableLocationSupport", {{"enabled", enabled}}))
        service->EnableLocationSupport(enabled);
}

void VQ_AdsSdk::PrepareBanners(const std::vector<std::string>& adUnitIds) {
    // The identifier list becomes a JSON array in the trace.
    if (AdMediation* service = Call("PrepareBanners", {{"units", adUnitIds}}))
        service->PrepareBanners(adUnitIds);
}

void VQ_AdsSdk::PrepareInterstitials(const std::vector<std::string>& adUnitIds) {
    if (AdMediation* service = Call("PrepareInterstitials", {{"units", adUnitIds}}))
        service->PrepareInterstitials(adUnitIds);
}

void VQ_AdsSdk::PrepareRewardedVideos(const std::vector<std::string>& adUnitIds) {
    if (AdMediation* service = Call("PrepareRewardedVideos", {{"units", adUnitIds}}))
        service->PrepareRewardedVideos(adUnitIds);
}

void VQ_AdsSdk::RequestBanner(const std::string& adUnitId, engine::platform::BannerPosition position,
                              engine::platform::BannerSize maxSize) {
    // The position is traced by name and the size as separate width and height, so the line reads
    // without the enum's numbers.
    if (AdMediation* service = Call("RequestBanner", {{"unit", adUnitId},
                                                      {"position", PositionName(position)},
                                                      {"width", maxSize.width},
                                                      {"height", maxSize.height}}))
        service->RequestBanner(adUnitId, position, maxSize);
}

void VQ_AdsSdk::ShowBanner(const std::string& adUnitId, bool show) {
    if (AdMediation* service = Call("ShowBanner", {{"unit", adUnitId}, {"show", show}}))
        service->ShowBanner(adUnitId, show);
}

void VQ_AdsSdk::DestroyBanner(const std::string& adUnitId) {
    if (AdMediation* service = Call("DestroyBanner", Unit(adUnitId))) service->DestroyBanner(adUnitId);
}

// The trace holds the unit alone; both keyword strings go only to the service.
void VQ_AdsSdk::RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                      const std::string& userDataKeywords) {
    if (AdMediation* service = Call("RequestInterstitialAd", Unit(adUnitId)))
        service->RequestInterstitialAd(adUnitId, keywords, userDataKeywords);
}

// The interstitial pool's check for a load reported while the unit was still waiting.
bool VQ_AdsSdk::IsInterstitialReady(const std::string& adUnitId) {
    AdMediation* service = Service();
    return service && service->IsInterstitialReady(adUnitId);
}

void VQ_AdsSdk::ShowInterstitialAd(const std::string& adUnitId) {
    if (AdMediation* service = Call("ShowInterstitialAd", Unit(adUnitId)))
        service->ShowInterstitialAd(adUnitId);
}

void VQ_AdsSdk::RequestRewardedVideo(const std::string& adUnitId) {
    if (AdMediation* service = Call("RequestRewardedVideo", Unit(adUnitId)))
        service->RequestRewardedVideo(adUnitId);
}

// Asked anew at each use, because a video can expire after its load was reported. False without a
// service, so the video pool then sends its ready units back to waiting.
bool VQ_AdsSdk::HasRewardedVideo(const std::string& adUnitId) {
    AdMediation* service = Service();
    return service && service->HasRewardedVideo(adUnitId);
}

void VQ_AdsSdk::ShowRewardedVideo(const std::string& adUnitId) {
    if (AdMediation* service = Call("ShowRewardedVideo", Unit(adUnitId)))
        service->ShowRewardedVideo(adUnitId);
}

bool VQ_AdsSdk::ShouldShowConsentDialog() {
    AdMediation* service = Service();
    return service && service->ShouldShowConsentDialog();
}

// With no arguments the trace line consists of the call name only.
void VQ_AdsSdk::LoadConsentDialog() {
    if (AdMediation* service = Call("LoadConsentDialog")) service->LoadConsentDialog();
}

void VQ_AdsSdk::ShowConsentDialog() {
    if (AdMediation* service = Call("ShowConsentDialog")) service->ShowConsentDialog();
}

void VQ_AdsSdk::GrantConsent() {
    if (AdMediation* service = Call("GrantConsent")) service->GrantConsent();
}

void VQ_AdsSdk::RevokeConsent() {
    if (AdMediation* service = Call("RevokeConsent")) service->RevokeConsent();
}

// Without a service the answer is false, the cautious reading for personal data.
bool VQ_AdsSdk::CanCollectPersonalInfo() {
    AdMediation* service = Service();
    return service && service->CanCollectPersonalInfo();
}

// The one call here that passes on the application's own state, traced for pausing and resuming
// alike.
void VQ_AdsSdk::OnApplicationPause(bool paused) {
    if (AdMediation* service = Call("OnApplicationPause", {{"paused", paused}}))
        service->OnApplicationPause(paused);
}

}  // namespace peckish::Assets::Script::Common::Ads
