// The placement policy on the ad simulator: the interstitial throttle, rewarded videos and their two
// events, the banner rotation, and the plain desktop, where nothing may claim a video is ready.

#include <gtest/gtest.h>

#include "game/ads/AwardAdType.h"
#include "game/ads/InterstitialAdType.h"
#include "game/ads/InterstitialVideoAdType.h"
#include "tests/game/AdsFixture.h"

namespace peckish::test {
namespace {

// Drives the placement policy frame by frame against a simulated ad service and checks both what
// it asks of the service and what it reports back. A typical test takes the policy from Start,
// runs until an ad is ready, makes a placement request and then compares recorded service calls,
// trace lines, outcomes and analytics names. The two placements share interstitialTime: a started
// interstitial or video moves it 20 seconds ahead, and interstitials are refused until the clock
// has passed it.
const std::string kBanner = "1111197ab3c6b9a0133d84ca99bf4ae8";
const std::string kInter = "a3a001ac8655d2ea48cb584dcff5d0a5";
const std::string kVideo = "9a0e44ec888b15f8c0b5b1865d05a3fa";

class AdsPolicyTest : public AdsPolicyFixture {
protected:
    // Asks the manager rather than the policy, so the answer leaves out the 20 second block. A
    // refusal after this returns true comes from the block and not from an empty pool.
    bool RunUntilInterstitialReady() {
        return RunUntil([] { return Manager()->isInterstitialReady(); });
    }
    // The trace's placement requests, as "eventType result".
    static std::vector<std::string> Requests(const char* kind) {
        std::vector<std::string> out;
        for (const nlohmann::json& line : TraceLines()) {
            // The default "" passes over trace lines without a "request" member, such as service
            // calls. A matching line must hold both "eventType" and "result" as strings.
            if (line.value("request", "") == kind)
                out.push_back(line["eventType"].get<std::string>() + " " + line["result"].get<std::string>());
        }
        return out;
    }
};

TEST_F(AdsPolicyTest, TheEventTypesAreTheEnumerationNames) {
    EXPECT_STREQ(InterstitialAdTypeName(InterstitialAdType::noaction), "noaction");
    EXPECT_STREQ(InterstitialVideoAdTypeName(InterstitialVideoAdType::success), "success");
    EXPECT_STREQ(InterstitialVideoAdTypeName(InterstitialVideoAdType::failed), "failed");
    EXPECT_STREQ(AwardAdTypeName(AwardAdType::free), "free");
    EXPECT_STREQ(AwardAdTypeName(AwardAdType::cut), "cut");
}

TEST_F(AdsPolicyTest, AnInterstitialWaitsForAReadyUnitAndThenBlocksTwentySeconds) {
    GameADManager* policy = Start();
    Frame();
    policy->ShowInterstitial("noaction");  // nothing loaded yet: no change
    // A refused request must not start a block, or the first loaded interstitial would be held
    // back.
    EXPECT_EQ(policy->interstitialTime, 0);

    ASSERT_TRUE(RunUntilInterstitialReady());
    // Read in the same frame as the show, so the end of the block can be compared exactly instead
    // of within a tolerance.
    const float shownAt = engine::Time::time();
    policy->ShowInterstitial("success");
    EXPECT_EQ(policy->interstitialTime, shownAt + 20);
    EXPECT_EQ(Calls("ShowInterstitialAd"), std::vector<std::string>{kInter});
    EXPECT_EQ(Manager()->currentAdscene, "default");  // whatever the event type

    RunFor(19);
    // The shown unit has to load again, so readiness is awaited a second time. The check after it
    // makes sure this wait has not used up the last second or so of the block.
    ASSERT_TRUE(RunUntilInterstitialReady());
    ASSERT_LT(engine::Time::time(), policy->interstitialTime);
    policy->ShowInterstitial("failed");
    EXPECT_EQ(Calls("ShowInterstitialAd").size(), 1u);
    EXPECT_EQ(policy->interstitialTime, shownAt + 20);

    // At the very second the block ends, still nothing; a frame later, the next one.
    RunUntil([&] { return engine::Time::time() >= policy->interstitialTime; });
    // A frame rarely lands exactly on the end of the block, so the end is moved to the present
    // time. The refusal that follows shows that the clock must be past interstitialTime, not equal
    // to it.
    policy->interstitialTime = engine::Time::time();
    policy->ShowInterstitial("noaction");
    EXPECT_EQ(Calls("ShowInterstitialAd").size(), 1u);
    Frame();
    policy->ShowInterstitial("noaction");
    EXPECT_EQ(Calls("ShowInterstitialAd").size(), 2u);

    // The call list shows two shows; the trace also tells why the other three requests were
    // refused: one for want of an ad, two for the block.
    EXPECT_EQ(Requests("interstitial"),
              (std::vector<std::string>{"noaction not ready", "success show", "failed blocked",
                                        "noaction blocked", "noaction show"}));
}

TEST_F(AdsPolicyTest, AVideoWatchedToTheEndRewardsThenClosesWithItsRewardType) {
    struct Case {
        const char* type;
        std::vector<std::string> analytics;  // with a click during the video
    };
    const Case cases[] = {
        {"free", {"Rewarded_freecoin_click"}},  // a free-coin video sends no view
        {"cut", {"Rewarded_levelreplay_view", "Rewarded_levelreplay_click"}},
    };
    // Called once for both cases, so the clears in the loop are what keep their records apart.
    WatchOutcomes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Scheduler::Instance().Reset();
        // Left in place, the two outcomes of the "free" pass would end the "cut" pass's wait for
        // two outcomes at once.
        outcomes.clear();
        logs.clear();
        GameADManager* policy = Start();
        ASSERT_TRUE(RunUntil([&] { return policy->HaveRewardState(); }));
        const float startedAt = engine::Time::time();
        EXPECT_TRUE(policy->ShowAwardVideo(c.type));
        EXPECT_EQ(policy->curEventType, c.type);
        // The block counts from the start of the video, not from its close.
        EXPECT_EQ(policy->interstitialTime, startedAt + 20);
        EXPECT_EQ(Calls("ShowRewardedVideo"), std::vector<std::string>{kVideo});
        Frame();
        // Asserted, so a click that did not land fails here and not later as a missing analytics
        // name.
        ASSERT_TRUE(sim().Click());
        ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }, 30));
        EXPECT_EQ(outcomes, (std::vector<std::string>{std::string("reward ") + c.type,
                                                      std::string("close ") + c.type + " rewarded"}));
        EXPECT_TRUE(policy->rewardSinceShow());
        EXPECT_EQ(AnalyticsNames(), c.analytics);
        EXPECT_TRUE(Logged("AdMediation_AdsSDK OnRewardedVideoReceivedRewardEvent for ad unit id " + kVideo +
                           " currency:coins amount:1"));
        EXPECT_TRUE(Logged("AdMediation_AdsSDK OnRewardedVideoClosedEvent: " + kVideo));
        // Looked at as soon as the close is recorded, because a later load step would move the
        // unit on to the loading queue.
        EXPECT_EQ(Manager()->Pool_Video->Pool_WaitLoad, std::vector<std::string>{kVideo});
    }
}

TEST_F(AdsPolicyTest, AVideoClosedEarlyClosesWithoutAReward) {
    GameADManager* policy = Start();
    WatchOutcomes();
    ASSERT_TRUE(RunUntil([&] { return policy->HaveRewardState(); }));
    ASSERT_TRUE(policy->ShowAwardVideo("cut"));
    // Three seconds is too short to earn the reward, so no "reward" entry comes before the close.
    RunFor(3);
    ASSERT_TRUE(sim().RequestClose());
    RunFor(1);
    EXPECT_EQ(outcomes, std::vector<std::string>{"close cut unrewarded"});
    EXPECT_FALSE(policy->rewardSinceShow());
}

TEST_F(AdsPolicyTest, AVideoThatFailsToPlayClosesAtOnceAndStillBlocksInterstitials) {
    GameADManager* policy = Start();
    WatchOutcomes();
    // An interstitial has to be ready too; otherwise the last check would pass merely because
    // there was nothing to show.
    ASSERT_TRUE(RunUntil([&] { return policy->HaveRewardState() && Manager()->isInterstitialReady(); }));
    sim().FailNextShow();
    // Still true: the failure is reported after the request, so the result means that a show was
    // asked for, not that it played.
    ASSERT_TRUE(policy->ShowAwardVideo("free"));
    Frame();
    EXPECT_EQ(outcomes, std::vector<std::string>{"close free unrewarded"});
    EXPECT_TRUE(Logged("AdMediation_AdsSDK Failed to play rewarded video ad unit " + kVideo +
                       ": the video failed to play"));
    EXPECT_EQ(Manager()->Pool_Video->Pool_WaitLoad, std::vector<std::string>{kVideo});
    policy->ShowInterstitial("failed");
    EXPECT_TRUE(Calls("ShowInterstitialAd").empty());
}

TEST_F(AdsPolicyTest, WithNoVideoReadyNothingStarts) {
    GameADManager* policy = Start();
    WatchOutcomes();
    // Set to a type other than the requested one, so an overwrite by the refused "cut" request
    // would be noticed.
    policy->curEventType = "free";
    EXPECT_FALSE(policy->HaveRewardState());
    EXPECT_FALSE(policy->ShowAwardVideo("cut"));
    EXPECT_EQ(policy->curEventType, "free");
    EXPECT_EQ(policy->interstitialTime, 0);
    RunFor(1);
    EXPECT_TRUE(Calls("ShowRewardedVideo").empty());
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(Requests("rewarded"), std::vector<std::string>{"cut not ready"});
}

TEST_F(AdsPolicyTest, ThePlainDesktopRefusesShowsWithoutAFalseReady) {
    GameADManager* policy = Start("desktop");
    WatchOutcomes();
    policy->ShowBanner();
    // The service still loads there, so the pools fill; no show may follow from it.
    ASSERT_TRUE(RunUntil([] { return Manager()->isVideoReady() && Manager()->isInterstitialReady(); }));
    // The pools say ready because units have loaded, while availability says whether a show can
    // happen; HaveRewardState follows the latter.
    EXPECT_FALSE(Manager()->IsAvailable(ads::ADType::Incentivized));
    EXPECT_FALSE(policy->HaveRewardState());
    EXPECT_FALSE(policy->ShowAwardVideo("free"));
    EXPECT_EQ(policy->curEventType, "");
    EXPECT_EQ(policy->interstitialTime, 0);

    const size_t before = logs.size();
    // Goes straight to the manager, past the policy's own checks. The single log line shows that
    // the request arrived there and went no further, as a pool would log the unit it shows.
    Manager()->ShowInterstitial("default");
    EXPECT_EQ(LogsFrom(before), std::vector<std::string>{"VQ_AdsSDK ShowInter"});
    RunFor(40);  // a whole banner rotation
    EXPECT_TRUE(Calls("ShowRewardedVideo").empty());
    EXPECT_TRUE(Calls("ShowInterstitialAd").empty());
    // Calls that hide the banner are allowed here, so the detail is checked and not just the name.
    for (const auto& call : sim().calls())
        EXPECT_FALSE(call.name == "ShowBanner" && call.detail == "true");
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(AnalyticsNames().empty());
}

TEST_F(AdsPolicyTest, TheBannerRotatesTwentyFiveSecondsShownAndFiveHidden) {
    GameADManager* policy = Start();
    policy->ShowBanner();  // before the service has started: no banner to show yet
    EXPECT_TRUE(Calls("ShowBanner").empty());
    // The wish to show is remembered even though no call went out, and the later load acts on it.
    EXPECT_TRUE(Manager()->BannerShow);
    policy->ShowBanner();  // the pending hide is not doubled
    EXPECT_EQ(Scheduler::Instance().timerCount(), 1u);

    // Loaded while wanted: it stays visible, without a report.
    ASSERT_TRUE(RunUntil([] { return Manager()->_adUnitToShownMapping[kBanner]; }));
    Frame();
    ASSERT_EQ(sim().banners().size(), 1u);
    EXPECT_TRUE(sim().banners()[0].visible);
    EXPECT_TRUE(AnalyticsNames().empty());

    // Looks the banner up afresh at each call; index 0 is valid because the size was asserted
    // above.
    auto visible = [&] { return sim().banners()[0].visible; };
    ASSERT_TRUE(RunUntil([&] { return !visible(); }, 30));
    // The 25 seconds run from the first ShowBanner call, not from the moment the banner loaded.
    // Two frames of slack cover the frame steps.
    EXPECT_NEAR(engine::Time::time(), 25, 2 * kFrame);
    // The timer for showing has replaced the one for hiding, so the rotation keeps a single timer
    // pending.
    EXPECT_EQ(Scheduler::Instance().timerCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return visible(); }, 10));
    EXPECT_NEAR(engine::Time::time(), 30, 2 * kFrame);
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"Banner_request"});
    EXPECT_EQ(Scheduler::Instance().timerCount(), 1u);

    policy->HideBannerByLogic();  // the banner stays as it is and the rotation stops
    EXPECT_EQ(Scheduler::Instance().timerCount(), 0u);
    const size_t calls = Calls("ShowBanner").size();
    // Sixty seconds would hold two full rotations of 25 + 5, so a surviving timer would show up as
    // a further call.
    RunFor(60);
    EXPECT_EQ(Calls("ShowBanner").size(), calls);
    EXPECT_TRUE(visible());
}

TEST_F(AdsPolicyTest, TheInstanceIsAttachedToMain) {
    Install();
    // Without an object named "Main" the lookup gives null, and that result is not kept: the next
    // call, after "Main" exists, succeeds.
    EXPECT_EQ(GameADManager::instance(), nullptr);
    engine::GameObject* main = world->CreateObject("Main");
    GameADManager* policy = GameADManager::instance();
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->gameObject(), main);
    EXPECT_EQ(GameADManager::instance(), policy);
}

}  // namespace
}  // namespace peckish::test
