// The mediation manager and its listener on the ad simulator: start-up from the ad configuration,
// the pools and their loading loops, banners and their failure limit, interstitials, consent, and the
// listener's subscriptions.

#include <gtest/gtest.h>

#include <fstream>

#include "game/ads/AdNetworkSettings.h"
#include "game/ads/CallBackUnit.h"
#include "game/ads/VQ_AdsListener.h"
#include "game/ads/VQ_AdsManager.h"
#include "game/ads/VQ_AdsPool.h"
#include "tests/game/AdsFixture.h"
#include "tests/support/TempDir.h"

namespace peckish::test {
namespace {

using engine::LogType;

// The ad units of the shipped configuration's Android set.
const std::string kBanner = "1111197ab3c6b9a0133d84ca99bf4ae8";
// Recorded calls are compared with these literals, so they have to change together with the
// shipped configuration.
const std::string kInter = "a3a001ac8655d2ea48cb584dcff5d0a5";
const std::string kVideo = "9a0e44ec888b15f8c0b5b1865d05a3fa";
// Ends in a space because the tests append the message directly to it.
const std::string kTag = "AdMediation_AdsSDK ";

// Start leaves the service still starting: the manager is initialised, but its pools appear only
// after frames have run past the simulated start-up delay. The two RunUntil helpers run those
// frames and return false if the state is not reached within 60 simulated seconds.
class AdsManagerTest : public AdsFixture {
protected:
    // The manager as the placement policy gets it, initialised.
    ads::VQ_AdsManager* Start(const char* device = "phone") {
        // The order matters. The services and world must exist before "Main" can be made, and
        // "Main" before the lookup, which hangs the manager's object under it.
        Install(device);
        world->CreateObject("Main");
        ads::VQ_AdsManager* manager = ads::VQ_AdsManager::Instance();
        manager->Initialize();
        return manager;
    }
    bool RunUntilPools(ads::VQ_AdsManager* m) {
        return RunUntil([m] { return m->Pool_Inter && m->Pool_Video; });
    }
    // Can be called straight after Start. With the fixture's settings this takes about 3.1 s: 1 s
    // of start-up, 0.1 s to the first pool step and 2 s of loading.
    bool RunUntilReady(ads::VQ_AdsManager* m) {
        return RunUntil([m] { return m->isInterstitialReady() && m->isVideoReady(); });
    }
};

TEST_F(AdsManagerTest, InitializeRegistersTheUnitsOnceAndStartsTheService) {
    // The steps of Start are written out here because the network components must be in place
    // before Initialize reads them.
    Install();
    engine::GameObject* main = world->CreateObject("Main");
    ads::VQ_AdsManager* manager = ads::VQ_AdsManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "Assets.Script.Common.Ads.VQ_AdsManager");
    EXPECT_EQ(manager->gameObject()->transform()->parent(), main->transform());
    EXPECT_EQ(manager->GetComponent<ads::VQ_AdsListener>(), nullptr);
    auto* network = manager->gameObject()->AddComponent<ads::AdNetworkSettings>();
    network->networkName = "Sample";
    network->options = {{"appId", "42"}};
    // A disabled network component is left out of the configuration, which is why just one
    // mediated network is expected below.
    manager->gameObject()->AddComponent<ads::AdNetworkSettings>()->SetEnabled(false);

    manager->Initialize();
    // The repeated call must change nothing: one InitializeSdk call and one listener are expected
    // afterwards.
    manager->Initialize();
    EXPECT_TRUE(manager->isStarted);
    EXPECT_EQ(Calls("InitializeSdk"), std::vector<std::string>{kInter});
    const engine::platform::AdSdkConfiguration& configuration = sim().configuration();
    EXPECT_EQ(configuration.logLevel, engine::platform::AdLogLevel::Debug);
    // Stops the test before element 0 is read from an empty list.
    ASSERT_EQ(configuration.mediatedNetworks.size(), 1u);
    EXPECT_EQ(configuration.mediatedNetworks[0].name, "Sample");
    EXPECT_EQ(configuration.mediatedNetworks[0].options.at("appId"), "42");
    std::vector<std::string> setup;
    for (const auto& call : sim().calls())
        setup.push_back(call.name + " " + call.detail);
    // The exact sequence of calls, so an added, missing or reordered one fails. InitializeSdk has
    // no detail, which leaves the space after its name.
    EXPECT_EQ(setup, (std::vector<std::string>{"InitializeSdk ", "EnableLocationSupport false",
                                               "PrepareBanners " + kBanner, "PrepareInterstitials " + kInter,
                                               "PrepareRewardedVideos " + kVideo}));
    // Every unit must already have an entry in both maps, set to false, before anything is loaded
    // or shown.
    const std::map<std::string, bool> none{{kBanner, false}, {kInter, false}, {kVideo, false}};
    EXPECT_EQ(manager->_adUnitToLoadedMapping, none);
    EXPECT_EQ(manager->_adUnitToShownMapping, none);
    EXPECT_EQ(manager->gameObject()->GetComponents<ads::VQ_AdsListener>().size(), 1u);
    EXPECT_EQ(manager->adsListener.get(), manager->GetComponent<ads::VQ_AdsListener>());

    // Each call is a line of the trace.
    nlohmann::json first;
    // The trace also holds lines that are not calls, so the first line with a "call" key is looked
    // for.
    for (const nlohmann::json& line : TraceLines()) {
        if (line.contains("call")) {
            first = line;
            break;
        }
    }
    EXPECT_EQ(first["event"], "ad");
    EXPECT_EQ(first["call"], "InitializeSdk");
    EXPECT_EQ(first["unit"], kInter);
    EXPECT_EQ(first["networks"], nlohmann::json::array({"Sample"}));
}

TEST_F(AdsManagerTest, TheLookupFindsAManagerTheSceneMade) {
    Install();
    world->CreateObject("Main");
    // Placed on an object other than "Main", so returning it shows that the lookup searches for an
    // existing manager before making its own.
    auto* made = world->CreateObject("Ads")->AddComponent<ads::VQ_AdsManager>();
    EXPECT_EQ(ads::VQ_AdsManager::Instance(), made);
}

TEST_F(AdsManagerTest, WithABrokenConfigurationTheGameRunsWithoutAds) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "Ads");
    // The stream is a temporary, destroyed at the end of the statement, so the file is written out
    // and closed before anything reads it.
    std::ofstream(content.path() / "Ads" / "AdConfig.json")
        << R"({"adsUnits_Android": {"_interstitialAdUnits": []}})";
    engine::Resources::SetRoot(content.path());
    const std::pair<const char*, std::string> cases[] = {
        {"Ads/AdConfig",
         "VQ_AdsSDK Ads/AdConfig: adsUnits_Android/_interstitialAdUnits: the list is empty; a set needs an "
         "interstitial ad unit; the game runs without ads"},
        {"Ads/Missing",
         "VQ_AdsSDK Ads/Missing: the ad configuration was not found; the game runs without ads"},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        // Each case gets a new simulator and world, so the empty call list checked below belongs
        // to this case alone.
        Install();
        world->CreateObject("Main");
        ads::VQ_AdsManager* manager = ads::VQ_AdsManager::Instance();
        // Must be set before Initialize, which loads the configuration from this path.
        manager->adsConfig = path;
        // Cleared so that the last entry can only come from Initialize.
        logs.clear();
        manager->Initialize();
        ASSERT_FALSE(logs.empty());
        EXPECT_EQ(logs.back(), (std::pair{LogType::Error, error}));
        // Far longer than the 1 s start-up delay, so a service that had been started by mistake
        // would have made calls by now.
        RunFor(10);
        manager->ShowBannerAd();
        manager->ShowInterstitial("default");
        manager->ShowIncentivized("free");
        EXPECT_TRUE(sim().calls().empty());
        EXPECT_FALSE(manager->isStarted);
        EXPECT_EQ(manager->Pool_Inter, nullptr);
        EXPECT_FALSE(manager->IsAvailable(ads::ADType::Incentivized));
        // Without a usable configuration the current set is an empty one, so callers can still
        // read its lists.
        EXPECT_TRUE(manager->_currentAdsUnits()._bannerAdUnits.empty());
    }
}

TEST_F(AdsManagerTest, OnceTheServiceStartsThePoolsLoadOneUnitEveryFiveSeconds) {
    // Has to be set before Install, which hands the settings to the services.
    settings.fillRate = 0;  // every load fails, so each unit comes back to be requested again
    Install();
    world->CreateObject("Main");
    ads::VQ_AdsManager* manager = ads::VQ_AdsManager::Instance();
    manager->FetchBanner("", false);
    EXPECT_TRUE(Logged("VQ_AdsSDK 广告sdk未启动！@ FetchBanner"));
    manager->Initialize();
    EXPECT_FALSE(manager->isVideoReady());  // no pools before the service has started
    ASSERT_TRUE(RunUntilPools(manager));
    // This text and the next differ by a single space. Logged compares whole messages, so two
    // separate log lines are needed.
    EXPECT_TRUE(Logged("VQ_AdsSDK 初始化广告池:1 拉取时间间隔=5"));
    EXPECT_TRUE(Logged("VQ_AdsSDK 初始化广告池:1  拉取时间间隔=5"));
    EXPECT_EQ(Calls("RequestBanner"), std::vector<std::string>{kBanner});  // at once
    EXPECT_TRUE(Calls("RequestInterstitialAd").empty());

    const float started = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return !Calls("RequestInterstitialAd").empty(); }));
    // Time moves in steps of 1/60 s, so a 0.1 s wait can end up to a frame late; one and a half
    // frames, 0.025 s, allow for that.
    EXPECT_NEAR(engine::Time::time() - started, 0.1f, 1.5 * kFrame);
    EXPECT_EQ(Calls("RequestRewardedVideo"), std::vector<std::string>{kVideo});
    // Ends about 12.1 s after the start, well clear of the step at 15.1 s, so small timing shifts
    // do not alter the count of three.
    RunFor(12);
    EXPECT_EQ(Calls("RequestInterstitialAd").size(), 3u);  // 0.1, 5.1 and 10.1 s after the start
    EXPECT_EQ(Calls("RequestRewardedVideo").size(), 3u);
    EXPECT_TRUE(Logged(kTag + "Failed to load interstitial ad unit " + kInter + ": no fill"));
    EXPECT_TRUE(Logged(kTag + "Failed to load rewarded video ad unit " + kVideo + ": no fill"));

    // Started again, the old pools' loops stop with them: still one request per pool per step.
    sim().ClearCalls();
    // Raised by hand to act as a second start of the service. The old loop would have its next
    // step about 3 s from here, so if it were still running the 7 s would show three requests and
    // not two.
    sim().events().OnSdkInitializedEvent.Raise(kInter);
    RunFor(7);
    EXPECT_EQ(Calls("RequestInterstitialAd").size(), 2u);  // 0.1 and 5.1 s after the new start

    // Destroyed, the manager's loops stop.
    world->DestroyImmediate(manager->gameObject());
    sim().ClearCalls();
    // Two more steps would fall into these 10 s if the loop had outlived its manager.
    RunFor(10);
    EXPECT_TRUE(Calls("RequestInterstitialAd").empty());
}

TEST_F(AdsManagerTest, ABannerThatKeepsFailingIsRequestedThreeMoreTimes) {
    settings.fillRate = 0;
    ads::VQ_AdsManager* manager = Start();
    // Long enough for the retries to run out, and for a fifth request to show up if the limit did
    // not hold.
    RunFor(30);
    // The first request and three retries make four.
    EXPECT_EQ(Calls("RequestBanner"), (std::vector<std::string>(4, kBanner)));
    EXPECT_EQ(CountLogged(kTag + "Failed to load banner ad unit " + kBanner + ": no fill"), 4u);
    // The counter is back at zero once the limit is reached; otherwise the next fetch would start
    // with its retries used up.
    EXPECT_EQ(manager->BannerFetchTime, 0);
    // An explicit fetch calls the service directly, so the fifth request is there without running
    // a frame.
    manager->FetchBanner(kBanner, true);  // a new run of failures may start
    EXPECT_EQ(Calls("RequestBanner").size(), 5u);
}

TEST_F(AdsManagerTest, ABannerIsShownOnceAndHidden) {
    ads::VQ_AdsManager* manager = Start();
    // Loaded while hidden: hidden at once and marked not shown.
    ASSERT_TRUE(RunUntil([&] { return manager->_adUnitToLoadedMapping[kBanner]; }));
    EXPECT_TRUE(Logged(kTag + "OnAdLoadedEvent: " + kBanner + " height: 50"));
    EXPECT_TRUE(Logged("VQ_AdsSDK 记录加载到广告：" + kBanner));
    EXPECT_EQ(sim().calls().back().name, "ShowBanner");
    EXPECT_EQ(sim().calls().back().detail, "false");
    EXPECT_FALSE(manager->_adUnitToShownMapping[kBanner]);
    Frame();
    ASSERT_EQ(sim().banners().size(), 1u);
    EXPECT_FALSE(sim().banners()[0].visible);

    // Drops the ShowBanner call made when the banner loaded hidden, so the counts below cover only
    // the calls this test makes.
    sim().ClearCalls();
    manager->ShowBannerAd();
    manager->ShowBannerAd();  // already shown: nothing, and no second report
    EXPECT_EQ(CountLogged("VQ_AdsSDK ShowBanner  @  " + kBanner), 1u);
    // The event goes out when the banner is shown. The request and the load before it sent
    // nothing, as the complete list has one name.
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"Banner_request"});
    EXPECT_EQ(Calls("ShowBanner"), std::vector<std::string>{kBanner});
    EXPECT_TRUE(sim().banners()[0].visible);

    manager->HideBannerAd();
    manager->HideBannerAd();
    EXPECT_EQ(CountLogged("VQ_AdsSDK HideBanner  @  " + kBanner), 1u);
    // ShowBanner is used for hiding too, with "false" as its detail: one call to show and one to
    // hide. The second HideBannerAd adds none.
    EXPECT_EQ(Calls("ShowBanner").size(), 2u);
    EXPECT_FALSE(sim().banners()[0].visible);
    EXPECT_FALSE(manager->BannerShow);

    manager->DestroyBannerAd();
    EXPECT_TRUE(Logged("VQ_AdsSDK DestroyBanner"));
    EXPECT_EQ(Calls("DestroyBanner"), std::vector<std::string>{kBanner});
    EXPECT_TRUE(manager->_adUnitToLoadedMapping[kBanner]);  // the state is kept
}

TEST_F(AdsManagerTest, AnInterstitialShownIsReportedOnceAndItsUnitLoadsAgain) {
    ads::VQ_AdsManager* manager = Start();
    int closes = 0;
    // The callback runs twice for one interstitial, once when it is shown and once when it is
    // dismissed, so the count goes from 1 to 2 below.
    manager->OnInterstitiaClose = [&] { ++closes; };
    ASSERT_TRUE(RunUntilReady(manager));
    EXPECT_TRUE(manager->IsAvailable(ads::ADType::Interstitial));
    EXPECT_FALSE(manager->IsAvailable(ads::ADType::Banner));
    manager->ShowInterstitial("default");
    EXPECT_EQ(Calls("ShowInterstitialAd"), std::vector<std::string>{kInter});
    // The service records the call at once, but its shown event reaches the listener only with the
    // next frame.
    Frame();
    EXPECT_TRUE(Logged(kTag + "OnInterstitialShownEvent: " + kInter));
    // The unit returns to the waiting list as soon as its ad is shown, so the pool can request it
    // again without waiting for the dismissal.
    EXPECT_EQ(manager->Pool_Inter->Pool_WaitLoad, std::vector<std::string>{kInter});
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"Interstitial_view"});
    EXPECT_EQ(closes, 1);
    sim().Click();
    Frame();
    EXPECT_TRUE(Logged("OnInterstitialClickedEvent: " + kInter));  // without the tag
    ASSERT_TRUE(RunUntil([&] { return closes == 2; }));            // dismissed when its countdown ends
    EXPECT_TRUE(Logged(kTag + "OnInterstitialDismissedEvent: " + kInter));
    // A pool step is at most 5 s away and a load takes 2 s, so 10 s is enough for the unit to be
    // ready again.
    ASSERT_TRUE(RunUntil([&] { return manager->isInterstitialReady(); }, 10));
    // Still one event: neither the click, the dismissal nor the new load reports another view.
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"Interstitial_view"});
}

TEST_F(AdsManagerTest, TheConsentDialogIsLoadedAgainAfterAFailureAndShown) {
    // Both consent settings must be in place before Start, which builds the simulator from them.
    settings.consentRequired = true;
    settings.failNextConsentLoad = true;
    ads::VQ_AdsManager* manager = Start();
    ASSERT_TRUE(RunUntil([&] { return Logged(kTag + "OnConsentDialogShownEvent: dialog shown"); }));
    EXPECT_TRUE(Logged(kTag + "OnConsentDialogFailedEvent: the consent dialog failed to load"));
    EXPECT_TRUE(Logged(kTag + "OnConsentDialogLoadedEvent: dialog loaded"));
    EXPECT_EQ(Calls("LoadConsentDialog").size(), 1u);
    EXPECT_EQ(Calls("ShowConsentDialog").size(), 1u);
    Frame();
    EXPECT_TRUE(sim().CanCollectPersonalInfo());  // the simulated player granted it

    manager->SetPrivacy(false);
    // The log shows the value passed in and then what the service answers. It is read from the
    // last entry, so nothing may be logged between the call and this check.
    EXPECT_EQ(logs.back().second, "VQ_AdsSDK False : cancollectinfo = False");
    manager->ShowIncentivized("free");
    EXPECT_TRUE(Logged("VQ_AdsSDK ShowVideo  False"));
    manager->AcceptGdpr();
    EXPECT_EQ(logs.back().second, "VQ_AdsSDK True : cancollectinfo = True");
    // One call each, from SetPrivacy(false) and AcceptGdpr. The simulated player's own grant in
    // the dialog is not a call by the game and is not counted.
    EXPECT_EQ(Calls("RevokeConsent").size(), 1u);
    EXPECT_EQ(Calls("GrantConsent").size(), 1u);
    int shown = 0;
    manager->ShowGDPR();  // no callback set: nothing
    manager->_GDPRCallBack = [&] { ++shown; };
    manager->ShowGDPR();
    EXPECT_EQ(shown, 1);
}

TEST_F(AdsManagerTest, TheListenerHearsTheServiceOnlyWhileEnabledAndPauseIsPassedOn) {
    ads::VQ_AdsManager* manager = Start();
    // These references point into the services, not the world, so they can still be read after the
    // world is reset at the end.
    auto& initialized = sim().events().OnSdkInitializedEvent;
    auto& closed = sim().events().OnRewardedVideoClosedEvent;
    EXPECT_EQ(initialized.size(), 1u);
    manager->adsListener->SetEnabled(false);
    EXPECT_TRUE(initialized.empty());
    EXPECT_TRUE(closed.empty());
    // Outlasts the 1 s start-up delay, so the service starts while nobody is subscribed.
    RunFor(3);
    EXPECT_EQ(manager->Pool_Inter, nullptr);  // the start went unheard
    // Enabling subscribes again, and a size of 1 shows that the handler was not added twice.
    manager->adsListener->SetEnabled(true);
    EXPECT_EQ(closed.size(), 1u);

    world->SetApplicationPaused(true);
    EXPECT_TRUE(sim().paused());
    world->SetApplicationPaused(false);
    EXPECT_FALSE(sim().paused());

    // The services must still be alive at this point, because the listener unsubscribes from their
    // events while it is destroyed.
    world.reset();  // no hooks run: the listener still lets go of the service
    EXPECT_TRUE(initialized.empty());
}

TEST_F(AdsManagerTest, CallbacksByAdTypeAndMoment) {
    ads::VQ_AdsManager* manager = Start();
    std::vector<std::string> seen;
    manager->IncentivizedAdClose = [&](bool rewarded) { seen.push_back(rewarded ? "reward" : "close"); };
    manager->OnInterstitiaClose = [&] { seen.push_back("interstitial"); };
    using ads::ADType;
    using ads::CallBackType;
    // Moments are the outer loop and ad types the inner one, and the expected list depends on that
    // order. Of the 20 combinations five reach a callback; the others must pass without effect.
    for (CallBackType moment : {CallBackType::Show, CallBackType::Complete, CallBackType::Dismiss,
                                CallBackType::Failed, CallBackType::Loaded}) {
        for (ADType type : {ADType::Interstitial, ADType::Incentivized, ADType::Banner, ADType::Native})
            manager->CallBackAction(type, moment);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial", "reward", "interstitial", "close", "close"}));
    // The key joins the names of the ad type and the moment. A unit built without arguments stands
    // for a completed incentivized ad.
    EXPECT_EQ(ads::CallBackUnit()._Key(), "IncentivizedComplete");
    EXPECT_FALSE(manager->isNoAds());
}

}  // namespace
}  // namespace peckish::test
