/*
 * Drives the ad simulator with a made-up clock and checks the events, overlay, banners, consent
 * state and pointer handling that come out of it. Frame adds a sixtieth of a second and ticks the
 * simulator, whose observer writes the text and frame number of each event into two lists that
 * Take empties. A test makes its calls, runs slightly past the delay it waits for and compares
 * what Take returns. Loads need start-up and prepared units first, which the Started helper sees
 * to. Input, screen and log settings are process-wide, so SetUp sets them afresh for each test.
 */
#include "engine/platform/AdSimulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"

namespace {

using namespace engine::platform;
using engine::Input;
using engine::InputEvent;
using Events = std::vector<std::string>;

// Three different ids, each 32 lowercase hexadecimal characters as IsValidAdUnitId demands. As
// they differ, an event raised for the wrong unit shows up in the compared text.
const std::string kBanner = "0123456789abcdef0123456789abcdef";
const std::string kInter = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
const std::string kVideo = "fedcba9876543210fedcba9876543210";

// A simulator driven at 60 frames a second, with the events it raises written down with the frame
// they came in.
class AdSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        Input::Reset();
        Input::SetPointerCaptor(nullptr);
        engine::Screen::SetSize(540, 960);
        // At 160 dpi a banner unit is one pixel, so a 320 x 50 banner is 320 x 50 pixels in the
        // tests that keep this density.
        engine::Screen::SetDpi(160);
    }
    void TearDown() override {
        // The simulator goes first, while the input state it may hold the pointer of is still in
        // place; only then are the captor and the input cleared for the next test.
        sim.reset();
        Input::SetPointerCaptor(nullptr);
        Input::Reset();
        engine::Log::SetEcho(true);
    }

    // Delays are whole numbers of 60 Hz frames: 0.5 s is 30 frames, 1 s is 60. The expected times,
    // texts and amounts in the tests follow from these values, so changing one here means changing
    // them there.
    static AdSimulatorSettings Quick() {
        AdSimulatorSettings s;
        s.initDelaySeconds = 0.5;
        s.loadLatencySeconds = 1;
        // 1 fills the loads and 0 fails them; values between are drawn with the seed.
        s.fillRate = 1;
        s.interstitialSeconds = 5;
        s.rewardedSeconds = 10;
        s.rewardAmount = 10;
        s.rewardLabel = "coins";
        return s;
    }

    void Make(AdSimulatorSettings settings = Quick()) {
        // Replaces any earlier simulator, which lets a test loop over several settings. The clock,
        // frame count and event lists belong to the fixture and carry on, so the new simulator's
        // first tick may come at a time well above zero.
        sim = std::make_unique<AdSimulator>(settings);
        sim->events().SetObserver([this](const AdEvent& e) {
            events.push_back(e.ToString());
            frames.push_back(frame);
        });
    }
    // Made, initialised and prepared for the three units, with the start-up events taken.
    void Started(AdSimulatorSettings settings = Quick()) {
        Make(settings);
        sim->InitializeSdk({kInter, AdLogLevel::Debug, {}});
        sim->PrepareBanners({kBanner});
        sim->PrepareInterstitials({kInter});
        sim->PrepareRewardedVideos({kVideo});
        // 0.05 s, or three frames, beyond the delay, so the initialised event has surely been
        // raised before Take throws it away.
        Run(settings.initDelaySeconds + 0.05);
        ASSERT_TRUE(sim->IsSdkInitialized());
        Take();
    }
    void Frame() {
        // Counted before the tick, so events raised by the first tick are noted under frame 1.
        ++frame;
        // A sum of sixtieths is not exact and may fall just short of a round number of seconds.
        // That is why tests wait 1.05 s for a load of 1 s and check for silence at 0.95 s.
        now += 1.0 / 60;
        sim->Tick(now);
    }
    void Run(double seconds) {
        // Rounded, not cut: a product such as 0.55 * 60 need not be exactly 33 in floating point,
        // and cutting could lose a frame.
        for (long i = std::lround(seconds * 60); i > 0; --i)
            Frame();
    }
    Events Take() {
        Events taken;
        // Both lists are emptied together, so that events[i] and frames[i] keep belonging to the
        // same event.
        taken.swap(events);
        frames.clear();
        return taken;
    }
    void Load(AdFormat format, const std::string& unit) {
        // Only the branch of the given format runs. The banner gets the same place and size as in
        // the banner tests, whose loaded event ends in its height, 50.
        if (format == AdFormat::Banner) sim->RequestBanner(unit, BannerPosition::BottomCenter, {320, 50});
        if (format == AdFormat::Interstitial) sim->RequestInterstitialAd(unit, "", "");
        if (format == AdFormat::RewardedVideo) sim->RequestRewardedVideo(unit);
    }
    void Tap(glm::vec2 at) {
        // Press and release fall in one input frame. BeginFrame has to hand them out before the
        // tick, and afterwards GetMouseButtonDown and GetMouseButtonUp still tell whether the game
        // saw this tap.
        Input::Queue({InputEvent::Type::Press, at, engine::KeyCode::None, {}});
        Input::Queue({InputEvent::Type::Release, at, engine::KeyCode::None, {}});
        Input::BeginFrame();
        Frame();
    }

    // Made by Make, not by SetUp: a test that uses it before Make or Started would follow a null
    // pointer.
    std::unique_ptr<AdSimulator> sim;
    Events events;
    // The frame number of each entry of events, in the same order.
    std::vector<int> frames;
    int frame = 0;
    double now = 0;
};

// ---- Start-up and delivery ----

TEST_F(AdSimulatorTest, InitialisesAfterItsDelay) {
    Make();
    sim->InitializeSdk({kInter, AdLogLevel::Debug, {{"network", {{"key", "value"}}}}});
    EXPECT_FALSE(sim->IsSdkInitialized());
    // 27 frames, still short of the 30 that make up the 0.5 s delay; the 6 frames run below bring
    // it to 33.
    Run(0.45);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sim->IsSdkInitialized());
    Run(0.1);
    EXPECT_EQ(Take(), Events{"OnSdkInitializedEvent " + kInter});
    EXPECT_TRUE(sim->IsSdkInitialized());
    EXPECT_EQ(sim->configuration().mediatedNetworks.at(0).options.at("key"), "value");

    sim->InitializeSdk({kInter, AdLogLevel::Debug, {}});  // once only
    Run(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AdSimulatorTest, AnInvalidInitialisationUnitNeverInitialises) {
    std::vector<std::string> errors;
    int id = engine::Log::AddHandler([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    Make();
    sim->InitializeSdk({"not-an-ad-unit", AdLogLevel::Debug, {}});
    Run(5);
    // Taken off before the checks, because the handler writes to a local vector and ASSERT_EQ
    // leaves the test at once when it fails.
    engine::Log::RemoveHandler(id);
    EXPECT_FALSE(sim->IsSdkInitialized());
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not-an-ad-unit"), std::string::npos);
}

// With both delays at zero an event still waits for the next tick. Initialising after frame 1
// gives the event in frame 2; the load requested by its listener in frame 2 is reported in frame
// 3. Callers can thus finish their own bookkeeping before they hear back.
TEST_F(AdSimulatorTest, EventsComeInALaterFrameThanTheCallEvenWithoutDelays) {
    AdSimulatorSettings s = Quick();
    s.initDelaySeconds = 0;
    s.loadLatencySeconds = 0;
    Make(s);
    // The listener requests an interstitial while the initialised event is raised.
    sim->events().OnSdkInitializedEvent.Subscribe([this](const std::string&) {
        // Preparing comes first, since a request for an unprepared unit is answered with a
        // failure.
        sim->PrepareInterstitials({kInter});
        sim->RequestInterstitialAd(kInter, "", "");
    });
    Frame();  // frame 1: the call below comes after it, as a game update would
    sim->InitializeSdk({kInter, AdLogLevel::Debug, {}});
    EXPECT_TRUE(events.empty());
    Run(0.1);
    EXPECT_EQ(events, (Events{"OnSdkInitializedEvent " + kInter, "OnInterstitialLoadedEvent " + kInter}));
    EXPECT_EQ(frames, (std::vector<int>{2, 3}));

    // Shows, closes and failures that need no time wait for the next frame too.
    Take();
    sim->ShowInterstitialAd(kInter);
    // Not prepared either, yet the failure speaks of the id's form: that check comes before the
    // one for preparation.
    sim->RequestRewardedVideo("bad");
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(events.size(), 2u);
    // The close adds nothing to the two events until the next frame, so the dismissal comes after
    // the shown event in the list.
    sim->RequestClose();
    EXPECT_EQ(events.size(), 2u);
    Frame();
    EXPECT_EQ(Take(),
              (Events{"OnInterstitialShownEvent " + kInter,
                      "OnRewardedVideoFailedEvent bad invalid ad unit id \"bad\": expected 32 lowercase "
                      "hexadecimal characters",
                      "OnInterstitialDismissedEvent " + kInter}));
}

// ---- Loading ----

TEST_F(AdSimulatorTest, LoadsFillOrFailByTheFillRate) {
    // The unit is held by reference, which is fine for the constants at the top but would not be
    // for a temporary string.
    struct Case {
        AdFormat format;
        const std::string& unit;
        const char* loaded;
        const char* failed;
    };
    const Case cases[] = {
        {AdFormat::Banner, kBanner, "OnAdLoadedEvent ", "OnAdFailedEvent "},
        {AdFormat::Interstitial, kInter, "OnInterstitialLoadedEvent ", "OnInterstitialFailedEvent "},
        {AdFormat::RewardedVideo, kVideo, "OnRewardedVideoLoadedEvent ", "OnRewardedVideoFailedEvent "},
    };
    for (const Case& c : cases) {
        // Each pass starts a new simulator, so an ad loaded with rate 1 cannot answer the request
        // made with rate 0.
        for (double fill : {1.0, 0.0}) {
            AdSimulatorSettings s = Quick();
            s.fillRate = fill;
            Started(s);
            Load(c.format, c.unit);
            Run(0.95);
            EXPECT_TRUE(events.empty()) << "before the latency";
            Run(0.1);
            // Of the three loaded events only the banner's carries a number, its height.
            std::string suffix = c.format == AdFormat::Banner ? " 50" : "";
            Events expected{fill > 0 ? std::string(c.loaded) + c.unit + suffix
                                     : std::string(c.failed) + c.unit + " no fill"};
            EXPECT_EQ(Take(), expected);
            // A banner that failed to load keeps its entry in banners(), with loaded false, so
            // at(0) holds for both rates.
            bool ready = c.format == AdFormat::Interstitial    ? sim->IsInterstitialReady(c.unit)
                         : c.format == AdFormat::RewardedVideo ? sim->HasRewardedVideo(c.unit)
                                                               : sim->banners().at(0).loaded;
            EXPECT_EQ(ready, fill > 0);
        }
    }
}

// Banners are used because a rewarded video unit that already holds an ad answers without a new
// load, and so would not show a fresh outcome. Each run of sixteen requests becomes a string of L
// for loaded and F for anything else.
TEST_F(AdSimulatorTest, ASeededFillRateRepeatsItsOutcomes) {
    auto outcomes = [this](uint64_t seed) {
        AdSimulatorSettings s = Quick();
        s.fillRate = 0.5;
        s.seed = seed;
        Started(s);
        std::string text;
        for (int i = 0; i < 16; ++i) {
            Load(AdFormat::Banner, kBanner);  // every banner request is a new load
            Run(1.05);
            Events e = Take();
            text += e.size() == 1 && e[0].rfind("OnAdLoadedEvent", 0) == 0 ? 'L' : 'F';
        }
        return text;
    };
    std::string first = outcomes(42);
    EXPECT_EQ(first, outcomes(42));
    // The exact string ties down the sequence itself: a different generator, or a different number
    // of draws for each load, would still repeat between the two runs but would fail here. It has
    // 5 fills in 16 loads, which a rate of 0.5 allows over so short a run.
    EXPECT_EQ(first, "LFFFLFFFLFFFFLLF");
    EXPECT_NE(first, outcomes(43));
}

TEST_F(AdSimulatorTest, BadAdUnitIdsFailTheirLoadsWithAnError) {
    // The last three have the right length of 32, so only the check of the characters can turn
    // them away; the very last has a space in the middle.
    const std::string bad[] = {
        "",
        "0123456789abcdef0123456789abcde",    // 31
        "0123456789abcdef0123456789abcdef0",  // 33
        "0123456789ABCDEF0123456789abcdef",   // upper case
        "0123456789abcdeg0123456789abcdef",   // not hex
        "0123456789abcdef 123456789abcdef",
    };
    Started();
    for (const std::string& unit : bad) {
        for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo}) {
            EXPECT_FALSE(AdSimulator::IsValidAdUnitId(unit));
            Load(format, unit);
            // Three frames suffice, because a bad id fails without waiting for the 1 s load
            // latency.
            Run(0.05);
            Events e = Take();
            ASSERT_EQ(e.size(), 1u) << unit;
            EXPECT_NE(e[0].find("Failed"), std::string::npos) << e[0];
            EXPECT_NE(e[0].find("invalid ad unit id"), std::string::npos) << e[0];
        }
    }
    // A refused banner request leaves no entry behind, unlike one that finds no fill.
    EXPECT_TRUE(sim->banners().empty());
    EXPECT_TRUE(AdSimulator::IsValidAdUnitId(kBanner));
}

TEST_F(AdSimulatorTest, RequestsBeforeStartUpOrForUnpreparedUnitsFail) {
    Make();
    // The unit is valid and prepared, so the missing start-up is the only reason left to fail.
    sim->PrepareInterstitials({kInter});
    sim->RequestInterstitialAd(kInter, "", "");
    Run(0.05);
    EXPECT_EQ(Take(), Events{"OnInterstitialFailedEvent " + kInter + " the ad service has not initialised"});

    sim->InitializeSdk({kInter, AdLogLevel::Debug, {}});
    Run(1);
    Take();
    // Preparation counts for one format only: the same id that was fit for interstitials is
    // refused as a video.
    sim->RequestRewardedVideo(kInter);  // prepared for interstitials only
    Run(0.05);
    EXPECT_EQ(Take(), Events{"OnRewardedVideoFailedEvent " + kInter + " ad unit " + kInter +
                             " was not prepared for rewarded videos"});
}

// ---- Rewarded videos and interstitials ----

TEST_F(AdSimulatorTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    // Each case shows one 10 s video. A close at 3 s comes before the reward, one at 11 s after
    // it; headless closes at the end by itself unless manual is set.
    struct Case {
        const char* name;
        bool headless, manual, watchAll, withhold;
        double closeAt;  // seconds after the show; < 0: never asked to close
        Events expected;
        bool stillShowing;
    };
    const std::string shown = "OnRewardedVideoShownEvent " + kVideo;
    const std::string reward = "OnRewardedVideoReceivedRewardEvent " + kVideo + " coins 10";
    const std::string closed = "OnRewardedVideoClosedEvent " + kVideo;
    const Case cases[] = {
        {"closed early", false, false, false, false, 3, {shown, closed}, false},
        {"closed after the end", false, false, false, false, 11, {shown, reward, closed}, false},
        {"window, never closed", false, false, false, false, -1, {shown, reward}, true},
        {"headless closes at the end", true, false, false, false, -1, {shown, reward, closed}, false},
        {"headless, manual", true, true, false, false, -1, {shown, reward}, true},
        {"headless, manual, closed early", true, true, false, false, 3, {shown, closed}, false},
        {"watch every video", false, false, true, false, 3, {shown, reward, closed}, false},
        {"reward withheld", false, false, false, true, 11, {shown, closed}, false},
    };
    for (const Case& c : cases) {
        AdSimulatorSettings s = Quick();
        s.headless = c.headless;
        s.manualClose = c.manual;
        s.watchEveryVideo = c.watchAll;
        s.withholdNextReward = c.withhold;
        Started(s);
        sim->RequestRewardedVideo(kVideo);
        Run(1.05);
        Take();
        sim->ShowRewardedVideo(kVideo);
        if (c.closeAt >= 0) {
            Run(c.closeAt);
            // True although the countdown may still be running: closing early is allowed and costs
            // only the reward.
            EXPECT_TRUE(sim->RequestClose()) << c.name;
        }
        // Longer than the 10 s video, so a case still showing afterwards is really waiting for a
        // close.
        Run(30);
        EXPECT_EQ(Take(), c.expected) << c.name;
        EXPECT_EQ(sim->overlay().showing(), c.stillShowing) << c.name;
    }
}

TEST_F(AdSimulatorTest, TheOverlayModelFollowsTheCountdown) {
    Started();
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    sim->ShowRewardedVideo(kVideo);
    Run(4);
    // A copy of the state at this moment, so it has to be read again after more frames. After 4 of
    // 10 s, 6 remain; the tolerance of 0.02 is a little over one frame.
    AdOverlay o = sim->overlay();
    EXPECT_EQ(o.kind, AdOverlayKind::RewardedVideo);
    EXPECT_EQ(o.adUnitId, kVideo);
    EXPECT_NEAR(o.remaining, 6, 0.02);
    EXPECT_FALSE(o.rewardEarned);
    EXPECT_EQ(o.closeButton.x, 472);
    EXPECT_EQ(o.closeButton.y, 892);
    EXPECT_EQ(o.closeButton.width, 54);
    Run(6.1);
    o = sim->overlay();
    // 10.1 s have passed in all, and the rest stops at zero and does not go negative.
    EXPECT_EQ(o.remaining, 0);
    EXPECT_TRUE(o.countdownEnded && o.rewardEarned && o.rewardGranted);

    // A bigger screen has a bigger button, still in the top-right corner.
    PixelRect big = AdOverlay::CloseButton(1080, 1920);
    // At this width the side is a tenth, 108, and the gap a fortieth, 27, which puts the button at
    // x 945 and y 1785. At 540 the gap is 13.5, and 540 - 54 - 13.5 = 472.5 comes out as 472.
    EXPECT_EQ(big.width, 108);
    EXPECT_EQ(big.x + big.width + 27, 1080);
    EXPECT_EQ(big.y + big.height + 27, 1920);
}

TEST_F(AdSimulatorTest, AnInterstitialShowsThenIsDismissed) {
    AdSimulatorSettings s = Quick();
    s.headless = true;
    Started(s);
    sim->RequestInterstitialAd(kInter, "", "");
    Run(1.05);
    Take();
    sim->ShowInterstitialAd(kInter);
    // The overlay opens within the call, while the shown event waits for a frame.
    EXPECT_EQ(sim->overlay().kind, AdOverlayKind::Interstitial);
    Run(6);
    EXPECT_EQ(Take(),
              (Events{"OnInterstitialShownEvent " + kInter, "OnInterstitialDismissedEvent " + kInter}));
    EXPECT_FALSE(sim->overlay().showing());
}

// A show takes the ad at once, so the unit is not ready again until a new load. The formats differ
// when there is nothing to show: an interstitial stays silent, a rewarded video raises a
// failed-to-play event.
TEST_F(AdSimulatorTest, AShowUsesTheAdUp) {
    Started();
    sim->RequestInterstitialAd(kInter, "", "");
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    Take();
    ASSERT_TRUE(sim->IsInterstitialReady(kInter));
    sim->ShowInterstitialAd(kInter);
    EXPECT_FALSE(sim->IsInterstitialReady(kInter));
    sim->ShowInterstitialAd(kInter);  // nothing to show: no event
    Run(0.05);
    EXPECT_EQ(Take(), Events{"OnInterstitialShownEvent " + kInter});

    // A rewarded video cannot play over the interstitial.
    ASSERT_TRUE(sim->HasRewardedVideo(kVideo));
    sim->ShowRewardedVideo(kVideo);
    Run(0.05);
    EXPECT_EQ(Take(), Events{"OnRewardedVideoFailedToPlayEvent " + kVideo + " another ad is showing"});
    // A video refused because of another ad is not used up, and plays below without a new load.
    EXPECT_TRUE(sim->HasRewardedVideo(kVideo));
    sim->RequestClose();
    Run(0.05);
    Take();

    sim->ShowRewardedVideo(kVideo);
    EXPECT_FALSE(sim->HasRewardedVideo(kVideo));
    sim->RequestClose();
    Run(0.05);
    Take();
    sim->ShowRewardedVideo(kVideo);
    Run(0.05);
    EXPECT_EQ(Take(),
              Events{"OnRewardedVideoFailedToPlayEvent " + kVideo + " no video is loaded for this ad unit"});
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    EXPECT_TRUE(sim->HasRewardedVideo(kVideo));

    // A unit that holds an ad reports it again when asked to load.
    sim->RequestRewardedVideo(kVideo);
    Run(0.05);
    // The first event is the real load, which was not taken above; the second answers the repeated
    // request within three frames, without the 1 s latency.
    EXPECT_EQ(Take(),
              (Events{"OnRewardedVideoLoadedEvent " + kVideo, "OnRewardedVideoLoadedEvent " + kVideo}));
}

// ---- Banners ----

TEST_F(AdSimulatorTest, ABannerShowsOnceLoadedEvenIfHiddenBefore) {
    Started();
    sim->RequestBanner(kBanner, BannerPosition::BottomCenter, {320, 50});
    // The entry already exists at this point, but the finished load shows the banner regardless of
    // this call. Hiding works once it is loaded, as checked further down.
    sim->ShowBanner(kBanner, false);
    ASSERT_EQ(sim->banners().size(), 1u);
    EXPECT_FALSE(sim->banners()[0].loaded);
    Run(1.05);
    EXPECT_EQ(Take(), Events{"OnAdLoadedEvent " + kBanner + " 50"});
    BannerView view = sim->banners()[0];
    EXPECT_TRUE(view.onScreen());
    EXPECT_EQ(view.rect.x, 110);  // bottom centre of 540 x 960
    EXPECT_EQ(view.rect.y, 0);
    EXPECT_EQ(view.rect.width, 320);
    EXPECT_EQ(view.rect.height, 50);

    sim->ShowBanner(kBanner, false);
    EXPECT_FALSE(sim->banners()[0].onScreen());
    sim->ShowBanner(kBanner, true);
    EXPECT_TRUE(sim->banners()[0].onScreen());

    // Destroyed while a new load is on its way: the load is dropped.
    sim->RequestBanner(kBanner, BannerPosition::BottomCenter, {320, 50});
    sim->DestroyBanner(kBanner);
    // Twice the load latency, so a load that was not dropped would have reported by now.
    Run(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(sim->banners().empty());
}

TEST_F(AdSimulatorTest, BannersScaleWithTheScreenDensity) {
    engine::Screen::SetSize(1080, 1920);
    engine::Screen::SetDpi(420);
    PixelRect r = BannerView::Place(BannerPosition::BottomCenter, {320, 50}, 1080, 1920, 420);
    // 420 / 160 is 2.625 pixels a unit: 320 becomes 840, and 50 becomes 131.25, kept as 131.
    // Centring leaves (1080 - 840) / 2 = 120 on the left.
    EXPECT_EQ(r.width, 840);
    EXPECT_EQ(r.height, 131);
    EXPECT_EQ(r.x, 120);
    EXPECT_EQ(r.y, 0);
    PixelRect top = BannerView::Place(BannerPosition::TopRight, {320, 50}, 300, 600, 160);
    EXPECT_EQ(top.width, 300);  // never wider than the screen
    // y counts up from the bottom edge, so the top banner starts at 600 - 50; its height is not
    // reduced along with its width.
    EXPECT_EQ(top.y, 550);
}

// ---- One-off events ----

TEST_F(AdSimulatorTest, OneOffEventsOnDemand) {
    Started();
    sim->RequestBanner(kBanner, BannerPosition::BottomCenter, {320, 50});
    sim->RequestInterstitialAd(kInter, "", "");
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    Take();

    EXPECT_TRUE(sim->Click());  // the banner, nothing else shows
    EXPECT_TRUE(sim->ExpandBanner(kBanner, true));
    EXPECT_TRUE(sim->ExpandBanner(kBanner, false));
    EXPECT_TRUE(sim->Expire(AdFormat::Interstitial, kInter));
    // The first call already took the ad away, so there is nothing left to expire and no second
    // event.
    EXPECT_FALSE(sim->Expire(AdFormat::Interstitial, kInter));
    EXPECT_FALSE(sim->IsInterstitialReady(kInter));
    Run(0.05);
    EXPECT_EQ(Take(), (Events{"OnAdClickedEvent " + kBanner, "OnAdExpandedEvent " + kBanner,
                              "OnAdCollapsedEvent " + kBanner, "OnInterstitialExpiredEvent " + kInter}));

    sim->ShowRewardedVideo(kVideo);
    // The banner is still loaded, but the click goes to the video covering it. A video click also
    // raises the leaving-application event, which a banner click does not.
    EXPECT_TRUE(sim->Click());
    sim->RequestClose();
    Run(0.05);
    EXPECT_EQ(Take(), (Events{"OnRewardedVideoShownEvent " + kVideo, "OnRewardedVideoClickedEvent " + kVideo,
                              "OnRewardedVideoLeavingApplicationEvent " + kVideo,
                              "OnRewardedVideoClosedEvent " + kVideo}));

    sim->RequestInterstitialAd(kInter, "", "");
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    Take();
    sim->FailNextShow();
    sim->ShowRewardedVideo(kVideo);
    // Set again for the interstitial, as the video's failure is meant to use up the first setting.
    sim->FailNextShow();
    sim->ShowInterstitialAd(kInter);
    EXPECT_FALSE(sim->overlay().showing());
    EXPECT_FALSE(sim->holdsPointer());
    Run(0.05);
    EXPECT_EQ(Take(), (Events{"OnRewardedVideoFailedToPlayEvent " + kVideo + " the video failed to play",
                              "OnInterstitialFailedEvent " + kInter + " the interstitial failed to show"}));
    // Unlike a refusal because of another ad, a failed playback uses the video up.
    EXPECT_FALSE(sim->HasRewardedVideo(kVideo));

    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    EXPECT_TRUE(sim->Expire(AdFormat::RewardedVideo, kVideo));
    Run(0.05);
    EXPECT_EQ(Take(),
              (Events{"OnRewardedVideoLoadedEvent " + kVideo, "OnRewardedVideoExpiredEvent " + kVideo}));
}

// ---- Consent ----

TEST_F(AdSimulatorTest, ConsentIsAskedForWhereItIsRequired) {
    struct Case {
        ConsentAnswer answer;
        bool canCollect;
    };
    // None leaves the dialog unanswered, so it is still due afterwards; a refusal counts as an
    // answer and ends the asking.
    for (Case c : {Case{ConsentAnswer::Grant, true}, Case{ConsentAnswer::Revoke, false},
                   Case{ConsentAnswer::None, false}}) {
        AdSimulatorSettings s = Quick();
        s.consentRequired = true;
        s.consentAnswer = c.answer;
        Make(s);
        sim->InitializeSdk({kInter, AdLogLevel::Debug, {}});
        EXPECT_FALSE(sim->ShouldShowConsentDialog());  // not before start-up
        Run(0.55);
        EXPECT_TRUE(sim->ShouldShowConsentDialog());
        EXPECT_FALSE(sim->CanCollectPersonalInfo());
        Run(1.05);  // the service loads the dialog on its own
        EXPECT_EQ(Take(), (Events{"OnSdkInitializedEvent " + kInter, "OnConsentDialogLoadedEvent"}));
        sim->ShowConsentDialog();
        Run(0.05);
        EXPECT_EQ(Take(), Events{"OnConsentDialogShownEvent"});
        EXPECT_EQ(sim->ShouldShowConsentDialog(), c.answer == ConsentAnswer::None);
        EXPECT_EQ(sim->CanCollectPersonalInfo(), c.canCollect);
    }

    // Goes on with the simulator of the last case, whose dialog was not answered. Consent set by
    // code counts like the dialog's answer, and even after a revoke there is no need for a dialog,
    // so loading one fails.
    sim->GrantConsent();
    EXPECT_TRUE(sim->CanCollectPersonalInfo());
    sim->RevokeConsent();
    EXPECT_FALSE(sim->CanCollectPersonalInfo());
    sim->LoadConsentDialog();
    Run(0.05);
    EXPECT_EQ(Take(), Events{"OnConsentDialogFailedEvent the consent dialog is not needed"});
}

TEST_F(AdSimulatorTest, AConsentDialogThatFailsToLoadCanBeLoadedAgain) {
    AdSimulatorSettings s = Quick();
    s.consentRequired = true;
    s.failNextConsentLoad = true;
    Make(s);
    sim->events().OnConsentDialogFailedEvent.Subscribe([this](const std::string&) {
        // The check ends the retries: a dialog that is not needed fails to load too, and this
        // listener would then ask again after each failure.
        if (sim->ShouldShowConsentDialog()) sim->LoadConsentDialog();
    });
    sim->InitializeSdk({kInter, AdLogLevel::Debug, {}});
    Run(3);
    EXPECT_EQ(Take(), (Events{"OnSdkInitializedEvent " + kInter,
                              "OnConsentDialogFailedEvent the consent dialog failed to load",
                              "OnConsentDialogLoadedEvent"}));
}

TEST_F(AdSimulatorTest, WithoutConsentRulesPersonalDataMayBeCollected) {
    Started();
    EXPECT_FALSE(sim->ShouldShowConsentDialog());
    EXPECT_TRUE(sim->CanCollectPersonalInfo());
    // Silence over 5 s also shows that no dialog is loaded by itself when consent is not required.
    Run(5);
    EXPECT_TRUE(Take().empty());
}

// ---- The pointer, pause, scripts ----

TEST_F(AdSimulatorTest, AnOverlayTakesThePointerUntilItsCloseButtonIsTapped) {
    Started();
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    Take();
    sim->ShowRewardedVideo(kVideo);
    EXPECT_TRUE(sim->holdsPointer());

    Tap({270, 480});  // on the video: swallowed
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(sim->overlay().showing());

    // Pressed outside the button and released on it: not a tap on it.
    Input::Queue({InputEvent::Type::Press, {100, 100}, engine::KeyCode::None, {}});
    // The centre of the close button, 472 + 27 and 892 + 27. A tap counts only if the press was on
    // the button too.
    Input::Queue({InputEvent::Type::Release, {499, 919}, engine::KeyCode::None, {}});
    Input::BeginFrame();
    Frame();
    EXPECT_TRUE(sim->overlay().showing());

    Tap(sim->overlay().closeButton.center());
    // The tap that closes the ad is swallowed as well, so it cannot press something in the game
    // lying beneath the button.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(sim->overlay().showing());
    EXPECT_FALSE(sim->holdsPointer());
    // The overlay is gone already, but the closed event needs a further frame.
    Frame();
    EXPECT_EQ(Take(),
              (Events{"OnRewardedVideoShownEvent " + kVideo, "OnRewardedVideoClosedEvent " + kVideo}));

    Tap({270, 480});  // the game has the pointer again
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(AdSimulatorTest, NothingHappensWhileTheApplicationIsPaused) {
    Started();
    sim->RequestRewardedVideo(kVideo);
    sim->OnApplicationPause(true);
    EXPECT_TRUE(sim->paused());
    // The clock handed to the simulator moves on by a minute. The load is neither reported
    // meanwhile nor lost, and its event follows after the pause.
    Run(60);
    EXPECT_TRUE(Take().empty());
    sim->OnApplicationPause(false);
    Run(1.05);
    EXPECT_EQ(Take(), Events{"OnRewardedVideoLoadedEvent " + kVideo});
}

TEST_F(AdSimulatorTest, AFullScreenAdCoversTheAppPlaysOnWhileItIsPausedAndStopsInTheBackground) {
    Started();
    std::vector<bool> covers;
    sim->coversApp().Subscribe([&](bool c) {
        covers.push_back(c);
        sim->OnApplicationPause(c);  // the app pauses while it is covered, as the program has it
    });
    sim->RequestRewardedVideo(kVideo);
    Run(1.05);
    Take();
    sim->ShowRewardedVideo(kVideo);
    // Signalled inside the show call, before any frame, so the app is paused from the very start
    // of the ad.
    EXPECT_EQ(covers, std::vector<bool>{true});
    Run(4);
    EXPECT_TRUE(Take().empty());  // even the shown event waits for the app
    EXPECT_NEAR(sim->overlay().remaining, 6, 0.02);

    // In the background the video stands still too.
    sim->SetInBackground(true);
    // A minute of ticks leaves the countdown at 6 s. Being in the background stops the ad itself,
    // whereas the app's pause only holds back the events.
    Run(60);
    EXPECT_NEAR(sim->overlay().remaining, 6, 0.02);
    sim->SetInBackground(false);
    Run(6.1);
    EXPECT_TRUE(sim->overlay().rewardEarned);
    EXPECT_TRUE(Take().empty());

    // Closed, it gives the app back, which then hears what happened, in order.
    EXPECT_TRUE(sim->RequestClose());
    EXPECT_EQ(covers, (std::vector<bool>{true, false}));
    Run(0.05);
    EXPECT_EQ(Take(), (Events{"OnRewardedVideoShownEvent " + kVideo,
                              "OnRewardedVideoReceivedRewardEvent " + kVideo + " coins 10",
                              "OnRewardedVideoClosedEvent " + kVideo}));
}

TEST_F(AdSimulatorTest, ScriptCommands) {
    Started();
    std::string error;
    EXPECT_FALSE(sim->RunScriptCommand("close", &error));
    EXPECT_EQ(error, "ad close: no ad is showing");
    EXPECT_FALSE(sim->RunScriptCommand("dance", &error));
    EXPECT_EQ(error, "unknown ad command \"dance\"; the commands are close and click");

    sim->RequestInterstitialAd(kInter, "", "");
    Run(1.05);
    sim->ShowInterstitialAd(kInter);
    // Spaces around a command are ignored. For an interstitial the click raises one event, with no
    // leaving-application event as for a video.
    EXPECT_TRUE(sim->RunScriptCommand(" click ", &error));
    EXPECT_TRUE(sim->RunScriptCommand("close", &error));
    Run(0.05);
    EXPECT_EQ(Take(),
              (Events{"OnInterstitialLoadedEvent " + kInter, "OnInterstitialShownEvent " + kInter,
                      "OnInterstitialClickedEvent " + kInter, "OnInterstitialDismissedEvent " + kInter}));
}

TEST_F(AdSimulatorTest, RecordsTheCallsItReceives) {
    Started();
    // Drops the calls made by Started, so the indices below count only the four made here.
    sim->ClearCalls();
    sim->EnableLocationSupport(true);
    sim->ShowBanner(kBanner, true);  // never requested: recorded, and only logged
    sim->ShowInterstitialAd(kInter);
    sim->OnApplicationPause(true);
    ASSERT_EQ(sim->calls().size(), 4u);
    EXPECT_EQ(sim->calls()[0].name, "EnableLocationSupport");
    EXPECT_EQ(sim->calls()[0].detail, "true");
    EXPECT_EQ(sim->calls()[1].name, "ShowBanner");
    EXPECT_EQ(sim->calls()[1].adUnitId, kBanner);
    EXPECT_EQ(sim->calls()[2].name, "ShowInterstitialAd");
    EXPECT_EQ(sim->calls()[3].detail, "true");
    EXPECT_TRUE(sim->locationSupport());
    Run(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AdSimulatorTest, KeepsOnlyTheLatestCalls) {
    Started();
    // Ten more calls than are kept: the ones from Started and unit0 to unit9 fall out, which
    // leaves unit10 as the oldest, at the front.
    for (size_t i = 0; i < AdSimulator::kRecentCalls + 10; ++i)
        sim->ShowBanner("unit" + std::to_string(i), true);
    ASSERT_EQ(sim->calls().size(), AdSimulator::kRecentCalls);
    EXPECT_EQ(sim->calls().front().adUnitId, "unit10");
    EXPECT_EQ(sim->calls().back().adUnitId, "unit" + std::to_string(AdSimulator::kRecentCalls + 9));
}

// Uses the events alone, without a simulator. The first listener removes the second during the
// raise, and the second must then not be called even in that same round.
TEST(AdMediationEvents, SubscribersMayLeaveWhileAnEventIsRaised) {
    AdMediationEvents events;
    std::vector<std::string> calls;
    // Captured by reference because the id is known only after the second subscription, which
    // comes after the first listener is made but before the first raise.
    int second = 0;
    int first = events.OnInterstitialShownEvent.Subscribe([&](const std::string& u) {
        calls.push_back("first " + u);
        events.OnInterstitialShownEvent.Unsubscribe(second);
    });
    second = events.OnInterstitialShownEvent.Subscribe(
        [&](const std::string& u) { calls.push_back("second " + u); });
    AdEvent e;
    e.type = AdEventType::InterstitialShown;
    e.adUnitId = "u";
    events.Raise(e);
    events.OnInterstitialShownEvent.Unsubscribe(first);
    // Nobody is subscribed any more, so this raise adds nothing to the single call recorded.
    events.Raise(e);
    EXPECT_EQ(calls, std::vector<std::string>{"first u"});
    EXPECT_EQ(e.ToJson().dump(), R"({"name":"OnInterstitialShownEvent","unit":"u"})");
}

}  // namespace
