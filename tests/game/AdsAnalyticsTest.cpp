// The analytics manager: every event name as it formats it, and how its instance is found.

#include <gtest/gtest.h>

#include "game/ads/GameAnalysisManager.h"
#include "tests/game/AdsFixture.h"

namespace peckish::test {
namespace {

// The fixture's SetUp goes on to Install, so each test begins with fresh services and an empty
// world. "Main" is left to the tests, since what the lookup does without it is itself checked.
// Events the manager sends end up in services->analytics().recent(), and the tests read them back
// from there.
class AdsAnalyticsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Install();
    }
};

TEST_F(AdsAnalyticsTest, EachOperationSendsItsEventName) {
    world->CreateObject("Main");
    GameAnalysisManager& a = *GameAnalysisManager::instance();
    // Each call is wrapped in a lambda so that it runs inside the loop, right before its check.
    // Numbers go in as plain decimal text, sign included: FailGame(-12) gives "Failgame_-12".
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { a.EnterHome(); }, "OpenHome"},
        {[&] { a.EnterGame(7); }, "Entergame0_7"},
        {[&] { a.FinishGame(7); }, "Finishgame0_7"},
        {[&] { a.FailGame(7); }, "Failgame_7"},
        {[&] { a.FailGame(-12); }, "Failgame_-12"},
        {[&] { a.ClickSetting(); }, "Setting_Click"},
        // As the settings screen reports: sound "True" when switched off, vibration "True" when on.
        {[&] { a.ClickBtn("Sound", "True"); }, "Setting_Click_Sound_True"},
        {[&] { a.ClickBtn("Viberation", "True"); }, "Setting_Click_Viberation_True"},
        {[&] { a.ClickBtn("Viberation", "False"); }, "Setting_Click_Viberation_False"},
        {[&] { a.RewardVideo("freecoin", "get"); }, "Rewarded_freecoin_get"},
        {[&] { a.RewardVideo("levelreplay", "view"); }, "Rewarded_levelreplay_view"},
        {[&] { a.InterstitialAll("view"); }, "Interstitial_view"},
        {[&] { a.Banner(); }, "Banner_request"},
        {[&] { a.FistOpen(); }, "First_Open"},
        {[&] { a.Exit(); }, "Setting_exit"},
        {[&] { a.EnterStore(); }, "Shop_Click_Open"},
        {[&] { a.ExitStore(); }, "Shop_Click_Back"},
        {[&] { a.ClickRandomSkin(); }, "Click_Random_button"},
        {[&] { a.UnlockSkin(3); }, "Ball_3_unlock"},
        {[&] { a.UseSkin(3); }, "Ball_3_use"},
    };
    for (const auto& [send, name] : cases) {
        SCOPED_TRACE(name);
        send();
        // The ASSERT ends the test here if nothing was sent, because back() on an empty container
        // is undefined.
        ASSERT_FALSE(services->analytics().recent().empty());
        EXPECT_EQ(services->analytics().recent().back().name, name);
    }
    // 20 cases must leave exactly 20 events. Comparing the newest name alone would miss a call
    // that sent an extra event before the right one.
    EXPECT_EQ(services->analytics().recent().size(), std::size(cases));
    a.Initialize();  // sends nothing
    EXPECT_EQ(services->analytics().recent().size(), std::size(cases));
    EXPECT_EQ(a.strFirstOpen, "First_Open");
}

TEST_F(AdsAnalyticsTest, PlaceholdersTakeTheArgumentsAsTheyAre) {
    EXPECT_EQ(GameAnalysisManager::Format("{1}-{0}-{1}", {"a", "b"}), "b-a-b");
    // Inserted text is not scanned again, so the "{0}{1}" that came in as an argument stays, and
    // the surplus "y" is ignored.
    EXPECT_EQ(GameAnalysisManager::Format("x_{0}", {"{0}{1}", "y"}), "x_{0}{1}");
    EXPECT_EQ(GameAnalysisManager::Format("Banner_request", {}), "Banner_request");
    // With one argument, {2} is out of range, {x} is no number and the last brace never closes;
    // all three are copied through unchanged.
    EXPECT_EQ(GameAnalysisManager::Format("a{2}{x}{", {"b"}), "a{2}{x}{");
}

TEST_F(AdsAnalyticsTest, TheInstanceIsAttachedToMainOrIsTheOneTheSceneMade) {
    EXPECT_EQ(GameAnalysisManager::instance(), nullptr);  // no "Main"
    engine::GameObject* main = world->CreateObject("Main");
    GameAnalysisManager* attached = GameAnalysisManager::instance();
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->gameObject(), main);
    EXPECT_EQ(GameAnalysisManager::instance(), attached);

    // A second one made later is not registered; once the first is gone, the next lookup attaches anew.
    engine::GameObject* other = world->CreateObject("Other");
    other->AddComponent<GameAnalysisManager>();
    EXPECT_EQ(GameAnalysisManager::instance(), attached);
    // DestroyImmediate takes effect without a frame. After it there is no "Main" to attach to, and
    // the component on "Other" is not returned in its place.
    world->DestroyImmediate(main);
    EXPECT_EQ(GameAnalysisManager::instance(), nullptr);
}

}  // namespace
}  // namespace peckish::test
