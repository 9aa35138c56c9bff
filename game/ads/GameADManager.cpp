/*
 * Decides when ads may run and hands the requests to the mediation manager. Readiness is read from
 * the manager's pools, and a rewarded video's outcome comes back through the callback set in
 * Initialize, which therefore has to run before the first video. Interstitials and rewarded videos
 * share one block time, so starting either holds back the next interstitial. The banner rotation
 * consists of two timers that start each other.
 */
#include "game/ads/GameADManager.h"

#include <nlohmann/json.hpp>

#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"
#include "game/ads/VQ_AdsManager.h"
#include "game/ads/VQ_AdsPool.h"
#include "game/services/Scheduler.h"

namespace peckish {

ENGINE_COMPONENT(GameADManager);

using Assets::Script::Common::Ads::VQ_AdsManager;

namespace {

void TraceRequest(const char* request, const std::string& eventType, const char* result) {
    engine::Trace::Write("ad", {{"request", request}, {"eventType", eventType}, {"result", result}});
}

}  // namespace

GameADManager* GameADManager::instance() {
    if (GameADManager* registered = s_instance.get()) return registered;
    engine::World* world = engine::World::Current();
    engine::GameObject* main = world ? world->Find("Main") : nullptr;
    if (!main) return nullptr;
    GameADManager* added = main->AddComponent<GameADManager>();
    // Awake may already have registered the new component; this covers the case where it has not
    // run yet.
    if (!s_instance) s_instance = added;
    return s_instance.get();
}

void GameADManager::Awake() {
    if (!s_instance) s_instance = this;
}

void GameADManager::Initialize() {
    VQ_AdsManager* ads = VQ_AdsManager::Instance();
    if (!ads) return;
    ads->Initialize();
    // The manager keeps the callback, so it goes through a Ref and drops the outcome when get()
    // gives null.
    engine::Ref<GameADManager> self(this);
    ads->IncentivizedAdClose = [self](bool state) {
        if (GameADManager* policy = self.get()) policy->RewardVideoCallBack(state);
    };
}

void GameADManager::ShowBanner() {
    // The timer is set before the manager is looked up, so the rotation keeps turning even while
    // there is no manager.
    Scheduler::Instance().AddTimer(kBannerShownSeconds, false,
                                   OnScheduler::Bind<&GameADManager::HideBanner>(this));
    if (VQ_AdsManager* ads = VQ_AdsManager::Instance()) ads->ShowBannerAd();
}

void GameADManager::HideBanner() {
    if (VQ_AdsManager* ads = VQ_AdsManager::Instance()) ads->HideBannerAd();
    Scheduler::Instance().AddTimer(kBannerHiddenSeconds, false,
                                   OnScheduler::Bind<&GameADManager::ShowBanner>(this));
}

void GameADManager::HideBannerByLogic() {
    // Which of the two timers is pending depends on the phase of the rotation, so both are
    // removed.
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&GameADManager::ShowBanner>(this));
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&GameADManager::HideBanner>(this));
}

void GameADManager::ShowInterstitial(const std::string& eventtype) {
    const float now = engine::Time::time();
    // The end of the block still counts as blocked: after a show at 100 s, a request at 120 s is
    // refused and one at 120.5 s passes.
    if (!(now > interstitialTime)) {
        TraceRequest("interstitial", eventtype, "blocked");
        return;
    }
    VQ_AdsManager* ads = VQ_AdsManager::Instance();
    if (!ads || !ads->Pool_Inter || !ads->Pool_Inter->IsAdsReady()) {
        TraceRequest("interstitial", eventtype, "not ready");
        return;
    }
    // Only a request that goes through moves the block; a blocked or unready one leaves it as it
    // was.
    interstitialTime = now + kAdBlockSeconds;
    TraceRequest("interstitial", eventtype, "show");
    ads->ShowInterstitial("default");
}

bool GameADManager::HaveRewardState() {
    // Where the mediation manager shows no ads, a video that is "ready" would never play.
    if (VQ_AdsManager::CheckPlatform()) return false;
    VQ_AdsManager* ads = VQ_AdsManager::Instance();
    return ads && ads->Pool_Video && ads->Pool_Video->IsAdsReady();
}

bool GameADManager::ShowAwardVideo(const std::string& eventtype) {
    if (!HaveRewardState()) {
        TraceRequest("rewarded", eventtype, "not ready");
        return false;
    }
    // The reward type, the block and the cleared flag are set before the show call, so an outcome
    // raised during that call already finds the new state.
    curEventType = eventtype;
    interstitialTime = engine::Time::time() + kAdBlockSeconds;
    m_rewarded = false;
    TraceRequest("rewarded", eventtype, "show");
    VQ_AdsManager::Instance()->ShowIncentivized(curEventType);
    return true;
}

void GameADManager::RewardVideoCallBack(bool state) {
    // Copied: a subscriber may start the next video, which changes the reward type.
    const std::string eventType = curEventType;
    if (state) {
        // Carries the reward over to the later close call, and is set before the event so that a
        // subscriber reading rewardSinceShow() sees true.
        m_rewarded = true;
        engine::Trace::Write("ad", {{"outcome", "reward"}, {"eventType", eventType}});
        if (!eventAwardVideoCallBack.empty()) eventAwardVideoCallBack.Raise(eventType);
        return;
    }
    engine::Trace::Write("ad", {{"outcome", "close"}, {"eventType", eventType}, {"rewarded", m_rewarded}});
    if (!eventAwardVideoClose.empty()) eventAwardVideoClose.Raise(eventType, m_rewarded);
}

}  // namespace peckish
