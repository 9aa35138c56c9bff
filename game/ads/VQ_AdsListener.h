#pragma once
// Routes the ad service's events to the mediation manager on the same object, to its pools and to the
// analytics manager, logging each with TAG in front. It subscribes to every event while it is enabled.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AdMediation.h"
#include "engine/scene/Behaviour.h"

namespace peckish::Assets::Script::Common::Ads {

class VQ_AdsManager;

class VQ_AdsListener : public engine::Behaviour {
public:
    ~VQ_AdsListener() override;

    std::string TAG = "AdMediation_AdsSDK ";  // starts every line this listener logs

    template <class V>
    void Fields(V& v) {
        v("TAG", TAG);
    }

    void OnEnable() override;
    void OnDisable() override;

    // ---- The handlers, one per event ----
    void OnSdkInitializedEvent(const std::string& adUnitId);
    void OnConsentDialogLoadedEvent();
    void OnConsentDialogFailedEvent(const std::string& error);
    void OnConsentDialogShownEvent();
    void OnAdLoadedEvent(const std::string& adUnitId, float height);
    void OnAdFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnAdClickedEvent(const std::string& adUnitId);
    void OnAdExpandedEvent(const std::string& adUnitId);
    void OnAdCollapsedEvent(const std::string& adUnitId);
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnInterstitialShownEvent(const std::string& adUnitId);
    void OnInterstitialClickedEvent(const std::string& adUnitId);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnInterstitialExpiredEvent(const std::string& adUnitId);
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoExpiredEvent(const std::string& adUnitId);
    void OnRewardedVideoShownEvent(const std::string& adUnitId);
    void OnRewardedVideoClickedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                            float amount);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId);
    void OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId);

    bool subscribed() const { return m_service != nullptr; }

private:
    template <class... Args, class Method>
    void Subscribe(engine::platform::Signal<Args...>& signal, Method method);
    void Unsubscribe();
    void LogTagged(const std::string& message) const;
    // "Failed to <action> ad unit <unit>", then ": <error>" when there is one.
    void LogFailure(const char* action, const std::string& adUnitId, const std::string& error) const;
    VQ_AdsManager* Manager() const;

    engine::platform::AdMediation* m_service = nullptr;  // the service subscribed to
    std::vector<std::function<void()>> m_unsubscribe;
};

}  // namespace peckish::Assets::Script::Common::Ads
