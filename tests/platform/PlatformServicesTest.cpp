/*
 * Checks the object that ties the platform services together: building it makes its ads, analytics
 * and Java bridge the current ones, and destroying it clears them. The later tests drive it as a
 * game loop would, calling Tick with a rising clock, and close ads by a scripted command.
 * Simulated ads load without delay there, so a few frames take one from request to display. The
 * pause test shows that the background and a full-screen ad feed one paused state, whose changes
 * reach the handler.
 */
#include "engine/platform/PlatformServices.h"

#include <gtest/gtest.h>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/platform/JavaClass.h"

namespace {

using namespace engine::platform;

TEST(PlatformServices, InstallsTheServicesForTheirProfile) {
    engine::Log::SetEcho(false);
    {
        // The inner block ends the life of these services before the null checks, and before the
        // desktop ones take over the same process-wide slots.
        PlatformServices phone(DeviceProfile::Default(), AdSimulatorSettings());
        EXPECT_EQ(AdMediation::Current(), &phone.ads());
        EXPECT_EQ(AnalyticsService::Current(), &phone.analytics());
        EXPECT_EQ(JavaBridge::Current(), &phone.java());
        EXPECT_TRUE(JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).ok());
        AnalyticsService::Send("OpenHome");
        EXPECT_EQ(phone.analytics().recent().size(), 1u);
    }
    EXPECT_EQ(AdMediation::Current(), nullptr);
    EXPECT_EQ(AnalyticsService::Current(), nullptr);
    EXPECT_EQ(JavaBridge::Current(), nullptr);

    {
        PlatformServices desktop(*DeviceProfile::Find("desktop", nullptr), AdSimulatorSettings());
        EXPECT_EQ(DeviceProfile::Current().platform, DevicePlatform::Desktop);
        // The call that succeeded under the default profile now gives an error, so callers have to
        // check the result before using its object.
        EXPECT_EQ(JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).error,
                  JavaBridge::kNoJava);
        EXPECT_EQ(AdMediation::Current(), &desktop.ads());  // the game decides not to show ads there
    }
    // The current profile is process-wide, so the default is put back for the tests that follow.
    DeviceProfile::SetCurrent(DeviceProfile::Default());
    engine::Log::SetEcho(true);
}

// Ads that start and load at once and close only when told.
AdSimulatorSettings AtOnceManual() {
    AdSimulatorSettings settings;
    settings.initDelaySeconds = 0;
    settings.loadLatencySeconds = 0;
    settings.fillRate = 1;
    settings.headless = true;
    // No timer closes the ad, so a test can run as many frames as it likes and pick the moment
    // with RunAdCommand.
    settings.manualClose = true;
    return settings;
}

TEST(PlatformServices, TickDrivesTheAdsAndTheShakeAndScriptsCloseAds) {
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    const AdSimulatorSettings settings = AtOnceManual();
    PlatformServices services(DeviceProfile::Default(), settings);
    const std::string unit = "fedcba9876543210fedcba9876543210";
    std::vector<std::string> events;
    services.ads().events().SetObserver([&](const AdEvent& e) { events.push_back(e.name()); });
    AdMediation& ads = *AdMediation::Current();
    ads.InitializeSdk({unit, AdLogLevel::Debug, {}});
    ads.PrepareRewardedVideos({unit});
    double now = 0;
    // Tick is given the running time, not the length of a frame, so now has to keep rising from
    // call to call.
    auto frame = [&] { services.Tick(now += 1.0 / 60); };
    frame();
    ads.RequestRewardedVideo(unit);
    frame();
    ads.ShowRewardedVideo(unit);
    JavaObject plugIn = JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).object();
    plugIn.Call("StartShock", {JavaValue::Long(50), JavaValue::Int(50)});
    // These 1800 frames are 30 simulated seconds, in which the shake has to run out while the ad
    // stays up.
    for (int i = 0; i < 60 * 30; ++i)
        frame();
    EXPECT_FALSE(services.java().shake().active());
    EXPECT_TRUE(services.ads().overlay().showing());  // manual: waits for the script
    std::string error;
    EXPECT_TRUE(services.RunAdCommand("close", &error)) << error;
    frame();
    // The whole sequence is compared, so a repeated event or a close reported ahead of the reward
    // would fail.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "OnSdkInitializedEvent", "OnRewardedVideoLoadedEvent", "OnRewardedVideoShownEvent",
                          "OnRewardedVideoReceivedRewardEvent", "OnRewardedVideoClosedEvent"}));
    engine::Log::SetEcho(true);
}

TEST(PlatformServices, TheAppIsPausedInTheBackgroundAndWhileAFullScreenAdCoversIt) {
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    const AdSimulatorSettings settings = AtOnceManual();
    PlatformServices services(DeviceProfile::Default(), settings);
    std::vector<bool> changes;
    services.SetPauseHandler([&](bool paused) { changes.push_back(paused); });
    const std::string unit = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
    AdMediation& ads = services.ads();
    ads.InitializeSdk({unit, AdLogLevel::Debug, {}});
    ads.PrepareInterstitials({unit});
    double now = 0;
    auto frame = [&] { services.Tick(now += 1.0 / 60); };
    frame();
    ads.RequestInterstitialAd(unit, "", "");
    frame();
    frame();
    ASSERT_TRUE(ads.IsInterstitialReady(unit));

    // Both changes are reported with no Tick in between.
    services.SetInForeground(false);
    services.SetInForeground(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    ads.ShowInterstitialAd(unit);  // paused inside the call that shows it
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(services.appPaused());
    // A focus change while the ad covers the app leaves it paused; the ad stands still meanwhile.
    services.SetInForeground(false);
    EXPECT_TRUE(services.ads().inBackground());
    // 120 frames are 2 simulated seconds. The tolerance of 0.02 is just over one frame (1/60,
    // about 0.017), so a countdown that kept running would miss it by far.
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_NEAR(services.ads().overlay().remaining, settings.interstitialSeconds, 0.02);
    // The ad still covers the app, so the paused state stays true and the handler isn't called:
    // the count remains 3.
    services.SetInForeground(true);
    EXPECT_EQ(changes.size(), 3u);
    std::string error;
    // Closing the ad removes the last reason to pause, and the handler hears false before another
    // frame runs.
    EXPECT_TRUE(services.RunAdCommand("close", &error)) << error;
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(services.appPaused());
    engine::Log::SetEcho(true);
}

}  // namespace
