// A headless run on the ad test scene with the simulator's shipped settings: the ad layer starts, loads,
// shows a rewarded "free" video that is clicked and watched to the end, and the banner comes round again.
// The trace holds the service's calls and events, the policy's request and outcomes, and the analytics
// events, in the order they happened.

#include <gtest/gtest.h>

#include "game/ads/GameAnalysisManager.h"
#include "tests/game/AdsFixture.h"

namespace peckish::test {
namespace {

const std::string kVideo = "9a0e44ec888b15f8c0b5b1865d05a3fa";

class AdsScenarioTest : public AdsPolicyFixture {};

// Whether `line` has every member of `pattern` with the same value.
bool Matches(const nlohmann::json& line, const nlohmann::json& pattern) {
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
        if (!line.contains(it.key()) || line[it.key()] != it.value()) return false;
    }
    return true;
}

TEST_F(AdsScenarioTest, ARewardedFreeVideoWatchedToTheEnd) {
    std::string error;
    ASSERT_TRUE(settings.LoadResource(engine::platform::AdSimulatorSettings::kResourcePath, &error)) << error;
    settings.headless = true;
    Install();
    ASSERT_TRUE(world->LoadScene("Scenes/AdTest", &error)) << error;

    // The scene's managers are the ones found, not new ones.
    GameADManager* policy = GameADManager::instance();
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->gameObject(), world->Find("Main"));
    ASSERT_EQ(world->FindObjectsOfType<ads::VQ_AdsManager>().size(), 1u);
    EXPECT_EQ(Manager(), world->FindObjectOfType<ads::VQ_AdsManager>());
    EXPECT_EQ(world->FindObjectsOfType<GameAnalysisManager>().size(), 1u);

    WatchOutcomes();
    policy->Initialize();
    policy->ShowBanner();
    ASSERT_TRUE(RunUntil([&] { return policy->HaveRewardState(); }, 30));
    ASSERT_TRUE(policy->ShowAwardVideo("free"));
    Frame();
    ASSERT_TRUE(sim().Click());
    ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }, 20));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"reward free", "close free rewarded"}));
    ASSERT_TRUE(RunUntil([&] { return AnalyticsNames().size() == 2; }, 40));
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"Rewarded_freecoin_click", "Banner_request"}));

    const nlohmann::json expected[] = {
        {{"event", "ad"}, {"call", "InitializeSdk"}},
        {{"event", "ad"}, {"name", "OnSdkInitializedEvent"}},
        {{"event", "ad"}, {"call", "RequestRewardedVideo"}, {"unit", kVideo}},
        {{"event", "ad"}, {"name", "OnRewardedVideoLoadedEvent"}, {"unit", kVideo}},
        {{"event", "ad"}, {"request", "rewarded"}, {"eventType", "free"}, {"result", "show"}},
        {{"event", "ad"}, {"call", "ShowRewardedVideo"}, {"unit", kVideo}},
        {{"event", "ad"}, {"name", "OnRewardedVideoShownEvent"}},
        {{"event", "ad"}, {"name", "OnRewardedVideoClickedEvent"}},
        {{"event", "analytics"}, {"name", "Rewarded_freecoin_click"}},
        {{"event", "ad"}, {"name", "OnRewardedVideoReceivedRewardEvent"}, {"label", "coins"}},
        {{"event", "ad"}, {"outcome", "reward"}, {"eventType", "free"}},
        {{"event", "ad"}, {"name", "OnRewardedVideoClosedEvent"}},
        {{"event", "ad"}, {"outcome", "close"}, {"eventType", "free"}, {"rewarded", true}},
        {{"event", "ad"}, {"call", "ShowBanner"}, {"show", false}},  // 25 s after the start
        {{"event", "analytics"}, {"name", "Banner_request"}},        // and shown again 5 s later
        {{"event", "ad"}, {"call", "ShowBanner"}, {"show", true}},
    };
    const std::vector<nlohmann::json> lines = TraceLines();
    size_t at = 0;
    for (const nlohmann::json& pattern : expected) {
        while (at < lines.size() && !Matches(lines[at], pattern))
            ++at;
        ASSERT_LT(at, lines.size()) << "not found in order: " << pattern.dump();
        ++at;
    }
    int lastFrame = 0;
    int rewards = 0;
    for (const nlohmann::json& line : lines) {
        EXPECT_GE(line["frame"].get<int>(), lastFrame);
        lastFrame = line["frame"].get<int>();
        rewards += Matches(line, {{"name", "OnRewardedVideoReceivedRewardEvent"}});
    }
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace peckish::test
