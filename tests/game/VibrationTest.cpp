// Vibration through the plug-in behind the Java bridge, obeying the player's switch.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/platform/PlatformServices.h"
#include "game/progress/PlayerData.h"
#include "game/services/TestVibrator.h"
#include "game/services/VibrationManager.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

// Runs the vibration code against a simulated set of platform services and reads back the Java
// calls they recorded, so no device is needed. The fixture gives each test an emptied preference
// store, a world with a Main object and freshly loaded player data. Tests then initialise the
// manager or drive the slider component, and compare the StartShock calls in the order they were
// made. The desktop test at the end stands outside the fixture and builds its own services and
// world.
class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::PreferenceStore::Default().Open(dir.path().string());
        // Emptying the store must come before LoadData, so that a switch turned off by one test is
        // not loaded by the next.
        engine::PreferenceStore::Default().DeleteAll();
        world.CreateObject("Main");
        PlayerData::Instance()->LoadData();
    }
    void TearDown() override { engine::PreferenceStore::Default().Close(); }

    // Other Java calls, such as getInstance, are skipped. The text keeps each argument's Java type
    // with its value, as in "long 50, int 50", so a wrong type fails a comparison too.
    std::vector<std::string> Shocks() {
        std::vector<std::string> out;
        for (const auto& call : services.java().calls()) {
            if (call.member != "StartShock") continue;
            out.push_back(call.args.at(0).ToString() + ", " + call.args.at(1).ToString());
        }
        return out;
    }

    // Members are destroyed in reverse order: the world goes before the services, and the
    // directory goes last, after TearDown has closed the store kept in it.
    test::TempDir dir;
    engine::platform::PlatformServices services{engine::platform::DeviceProfile::Default(), {}};
    engine::World world;
};

TEST_F(VibrationTest, ALaunchThenAStoneHitSendTheirShocksInOrder) {
    VibrationManager* v = VibrationManager::Instance();
    v->IniAnroid();
    ASSERT_TRUE(v->hasPlugin());
    v->StartVibrator(50, 50);
    v->StartVibrator(100, 100);
    EXPECT_EQ(Shocks(), (std::vector<std::string>{"long 50, int 50", "long 100, int 100"}));
}

TEST_F(VibrationTest, SwitchedOffNothingReachesThePluginAndASecondInitKeepsTheFirstObject) {
    VibrationManager* v = VibrationManager::Instance();
    v->IniAnroid();
    v->IniAnroid();
    int getInstance = 0;
    for (const auto& call : services.java().calls())
        getInstance += call.member == "getInstance";
    EXPECT_EQ(getInstance, 1);
    // The switch is turned off only after the plug-in is obtained, so the empty list below comes
    // from the switch and not from a missing plug-in.
    PlayerData::Instance()->SetVibrateValue(VibrateState::VibrateOff);
    v->StartVibrator(150, 150);
    EXPECT_TRUE(Shocks().empty());
}

TEST_F(VibrationTest, TheTestComponentRepeatsItsShockNineTimesIgnoringTheSwitch) {
    PlayerData::Instance()->SetVibrateValue(VibrateState::VibrateOff);
    engine::GameObject* go = world.CreateObject("Tester");
    auto* amplitude = world.CreateObject("Amp", go->transform())->AddComponent<engine::Slider>();
    auto* milliseconds = world.CreateObject("Ms", go->transform())->AddComponent<engine::Slider>();
    auto* ampText = world.CreateObject("AmpText", go->transform())->AddComponent<engine::Text>();
    amplitude->SetMaxValue(255);
    milliseconds->SetMaxValue(1000);
    amplitude->SetValue(40);
    milliseconds->SetValue(80);
    auto* tester = go->AddComponent<TestVibrator>();
    tester->slider_amplitude = amplitude;
    tester->slider_milliseconds = milliseconds;
    tester->text_sider_amplitude = ampText;
    world.Tick(1.0 / 64, 0);  // Start shows the values
    EXPECT_EQ(ampText->text, "40");
    // No tick follows this change, so the label has to be updated by the slider's change itself.
    amplitude->SetValue(50);
    EXPECT_EQ(ampText->text, "50");
    tester->StartVibrator();
    EXPECT_EQ(tester->shocksSent(), 1);
    // 128 ticks of 1/64 s make 2 s, enough for nine repeats after the immediate shock: 1 + 9 = 10.
    for (int i = 0; i < 128; ++i)
        world.Tick(1.0 / 64, 0);
    EXPECT_EQ(tester->shocksSent(), 10);
    EXPECT_EQ(Shocks().back(), "long 80, int 50");
}

TEST(VibrationDesktopTest, WithoutJavaVibrationsDoNothing) {
    engine::Log::SetEcho(false);
    const engine::platform::DeviceProfile* desktop =
        engine::platform::DeviceProfile::Find("desktop", nullptr);
    engine::platform::PlatformServices services(*desktop, {});
    engine::World world;
    world.CreateObject("Main");
    VibrationManager* v = VibrationManager::Instance();
    v->IniAnroid();
    EXPECT_FALSE(v->hasPlugin());
    v->StartVibrator(50, 50);  // no crash, nothing sent
}

}  // namespace
}  // namespace peckish
