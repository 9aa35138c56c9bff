/*
 * Builds the whole set of platform services for a device profile and checks that the static entry
 * points lead to it while it lives. Construction installs the ads, analytics and Java bridge as
 * the current ones and destruction removes them, so each set is kept in its own scope. The second
 * test runs an ad from start to close, with Tick as the only source of time.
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
        PlatformServices phone(DeviceProfile::Default(), AdSimulatorSettings());
        EXPECT_EQ(AdMediation::Current(), &phone.ads());
        EXPECT_EQ(AnalyticsService::Current(), &phone.analytics());
        EXPECT_EQ(JavaBridge::Current(), &phone.java());
        EXPECT_TRUE(JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).ok());
        // The static call goes to whichever service is current, so the event must turn up in this
        // set's own list.
        AnalyticsService::Send("OpenHome");
        EXPECT_EQ(phone.analytics().recent().size(), 1u);
    }
    EXPECT_EQ(AdMediation::Current(), nullptr);
    EXPECT_EQ(AnalyticsService::Current(), nullptr);
    EXPECT_EQ(JavaBridge::Current(), nullptr);

    {
        PlatformServices desktop(*DeviceProfile::Find("desktop", nullptr), AdSimulatorSettings());
        EXPECT_EQ(DeviceProfile::Current().platform, DevicePlatform::Desktop);
        EXPECT_EQ(JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).error,
                  JavaBridge::kNoJava);
        EXPECT_EQ(AdMediation::Current(), &desktop.ads());  // the game decides not to show ads there
    }
    // Building the desktop set made its profile the current one; later tests expect the default.
    DeviceProfile::SetCurrent(DeviceProfile::Default());
    engine::Log::SetEcho(true);
}

TEST(PlatformServices, TickDrivesTheAdsAndTheShakeAndScriptsCloseAds) {
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    AdSimulatorSettings settings;
    // No delays and a certain fill, so the order of events depends only on the calls and ticks
    // below.
    settings.initDelaySeconds = 0;
    settings.loadLatencySeconds = 0;
    settings.fillRate = 1;
    settings.headless = true;
    settings.manualClose = true;
    PlatformServices services(DeviceProfile::Default(), settings);
    const std::string unit = "fedcba9876543210fedcba9876543210";
    std::vector<std::string> events;
    services.ads().events().SetObserver([&](const AdEvent& e) { events.push_back(e.name()); });
    AdMediation& ads = *AdMediation::Current();
    ads.InitializeSdk({unit, AdLogLevel::Debug, {}});
    ads.PrepareRewardedVideos({unit});
    double now = 0;
    // Moves the clock on by a sixtieth of a second, then ticks once.
    auto frame = [&] { services.Tick(now += 1.0 / 60); };
    frame();
    ads.RequestRewardedVideo(unit);
    frame();
    ads.ShowRewardedVideo(unit);
    JavaObject plugIn = JavaClass("VibratorActivity").CallStatic("getInstance", {"Main"}).object();
    plugIn.Call("StartShock", {JavaValue::Long(50), JavaValue::Int(50)});
    // 1800 frames are 30 simulated seconds, far beyond the 50 ms shake.
    for (int i = 0; i < 60 * 30; ++i)
        frame();
    EXPECT_FALSE(services.java().shake().active());
    EXPECT_TRUE(services.ads().overlay().showing());  // manual: waits for the script
    std::string error;
    EXPECT_TRUE(services.RunAdCommand("close", &error)) << error;
    frame();
    // The whole list is compared, so order counts too: the reward comes before the close.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "OnSdkInitializedEvent", "OnRewardedVideoLoadedEvent", "OnRewardedVideoShownEvent",
                          "OnRewardedVideoReceivedRewardEvent", "OnRewardedVideoClosedEvent"}));
    engine::Log::SetEcho(true);
}

}  // namespace
