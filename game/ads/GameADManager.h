#pragma once
// The ad placement policy, the game's only way to ads: it runs the banner rotation (25 s shown, 5 s
// hidden), throttles interstitials on the game clock, starts rewarded videos and turns their outcome
// into two events gameplay code subscribes to. A component on "Main".
//
// Each request is written to the run's trace as an "ad" line: {"request":"interstitial"|"rewarded",
// "eventType":..., "result":"show"|"not ready"|"blocked"}, and each outcome as {"outcome":"reward",
// "eventType":...} or {"outcome":"close","eventType":...,"rewarded":...}.

#include <string>

#include "engine/platform/Signal.h"
#include "engine/scene/Behaviour.h"

namespace peckish {

class GameADManager : public engine::Behaviour {
public:
    static constexpr float kBannerShownSeconds = 25;
    static constexpr float kBannerHiddenSeconds = 5;
    static constexpr float kAdBlockSeconds = 20;  // no interstitial this long after an ad starts

    // The registered instance; when there is none, a new one attached to "Main"; without "Main", null.
    static GameADManager* instance();
    // Registers this one when none is registered yet.
    void Awake() override;

    // Raised with the reward type when a rewarded video grants its reward.
    static inline engine::platform::Signal<const std::string&> eventAwardVideoCallBack;
    // Raised with the reward type when a rewarded video closes or fails to play, and whether a reward
    // came since it was shown (a "cut" video closed without one leaves the failed level as it was).
    static inline engine::platform::Signal<const std::string&, bool> eventAwardVideoClose;

    float interstitialTime = 0;  // game-clock second until which no interstitial shows
    std::string curEventType;    // reward type of the rewarded video started last

    // Start-up: initialises the mediation manager and takes its rewarded-video outcomes.
    void Initialize();
    // The banner rotation: shows now and hides in 25 s; HideBanner shows again in 5 s.
    void ShowBanner();
    void HideBanner();
    // Stops the rotation; the banner keeps its visibility.
    void HideBannerByLogic();

    // An interstitial, unless one started within the block or none is ready. The event type is
    // traced; every interstitial carries the tag "default".
    void ShowInterstitial(const std::string& eventtype);
    // A rewarded video can be shown now: the device shows ads and one is ready.
    bool HaveRewardState();
    // Starts a rewarded video for the reward type; false (and nothing changes) when none can show.
    bool ShowAwardVideo(const std::string& eventtype);
    // The mediation manager's outcome: true, the reward; false, the close or a failure to play.
    void RewardVideoCallBack(bool state);

    // A reward came since the rewarded video started last.
    bool rewardSinceShow() const { return m_rewarded; }

private:
    static inline engine::Ref<GameADManager> s_instance;
    bool m_rewarded = false;
};

}  // namespace peckish
