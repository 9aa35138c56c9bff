// The fail screen: the continue offer and its countdown, restart, and continue through the ad
// simulator with a video ready, none ready, one watched to its end, one closed early and one that
// fails to play; and the screen as the program shows it over a level.

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/GameADManager.h"
#include "game/core/GameData.h"
#include "game/core/MyGameManager.h"
#include "game/player/PlayerControll.h"
#include "game/ui/FailUI.h"
#include "game/ui/MainUI.h"
#include "tests/game/GameManagerTestSupport.h"
#include "tests/game/HudTestSupport.h"

namespace peckish::test {
namespace {

class UIFailUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StartGame();
        Show(MainUI::NAME);
        rewardId = GameADManager::eventAwardVideoCallBack.Subscribe(
            [this](const std::string& type) { game.push_back("reward " + type); });
    }
    void TearDown() override {
        GameADManager::eventAwardVideoCallBack.Unsubscribe(rewardId);
        HudTest::TearDown();
    }

    // The ad layer started as the game controller starts it; with `ready`, frames until a rewarded
    // video has loaded.
    GameADManager* StartAds(bool ready) {
        GameADManager* ads = GameADManager::instance();
        ads->Initialize();
        if (ready) {
            for (int i = 0; i < 600 && !ads->HaveRewardState(); ++i)
                Frame();
            EXPECT_TRUE(ads->HaveRewardState());
        }
        return ads;
    }
    // The player dies: the fail screen over the HUD, laid out.
    void Fail() {
        Show(FailUI::NAME);
        Frame();
    }
    bool ContinueShown() { return Widget("FailUI/Continue")->activeSelf(); }
    float Ring() { return Widget("FailUI/Continue")->GetComponent<engine::UIImage>()->fillAmount; }
    bool Counting() {
        FailUI* screen = static_cast<FailUI*>(UIManager::Instance().GetGameUI(FailUI::NAME));
        return Scheduler::Instance().IsAddTimer(FailUI::kTimerInterval, true,
                                                OnScheduler::Bind<&FailUI::OnContinueTimer>(screen));
    }
    void TapOn(const std::string& path) { Tap(Centre(Widget(path))); }
    static engine::Rect ScreenRect(engine::GameObject* go) {
        return engine::RectTransformUtility::ScreenRect(*go->GetComponent<engine::RectTransform>());
    }

    int rewardId = 0;
};

TEST_F(UIFailUITest, WithoutANewBestOnlyRestartIsOffered) {
    Fail();
    EXPECT_FALSE(ContinueShown());
    EXPECT_TRUE(Widget("FailUI/Restart")->activeSelf());
    EXPECT_FALSE(Counting());
    // A press beside the buttons stays on the screen's background, off the bird and the HUD.
    for (glm::vec2 at : {glm::vec2(20, 20), glm::vec2(270, 480), Centre(Widget("MainUI/SettingButton"))}) {
        const std::vector<engine::RaycastResult> hits = ui().RaycastAll(at);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject->name(), "Background");
    }
}

TEST_F(UIFailUITest, TheScreenShowsTheScoreAndTheBestClearOfTheHudsScore) {
    ScreenHooks::currentScore = [] { return 270; };
    PlayerData::Instance()->SetBestScore(640);
    bestScore = true;  // every piece showing
    Fail();
    Widget("FailUI/NoVideo")->SetActive(true);
    Frame();
    EXPECT_EQ(Widget("FailUI/Score")->GetComponent<engine::Text>()->text, "Score 270");
    EXPECT_EQ(Widget("FailUI/Best")->GetComponent<engine::Text>()->text, "Best 640");
    // Top to bottom, none over another: the HUD's score (dimmed behind the screen), the title, the
    // score and best, the continue ring with its hint, the no-video hint, restart.
    const std::vector<std::string> order = {"MainUI/CurrentScore", "FailUI/Title",    "FailUI/Score",
                                            "FailUI/Best",         "FailUI/Continue", "FailUI/Continue/Hint",
                                            "FailUI/NoVideo",      "FailUI/Restart"};
    for (size_t i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i - 1] + " over " + order[i]);
        const engine::Rect above = ScreenRect(Widget(order[i - 1])), below = ScreenRect(Widget(order[i]));
        EXPECT_GE(above.yMin(), below.yMax());
    }
}

TEST_F(UIFailUITest, TheContinueOfferDrainsAndRunsOut) {
    ASSERT_FLOAT_EQ(GameData::Instance()->ResetContinousTime, 3);
    bestScore = true;
    Fail();
    EXPECT_TRUE(ContinueShown());
    EXPECT_TRUE(Counting());
    RunFor(1.5);
    EXPECT_NEAR(Ring(), 0.5f, 0.03f);

    // Shown again while it shows: brought to the front only, the countdown goes on.
    Show(FailUI::NAME);
    RunFor(1.45);
    EXPECT_TRUE(ContinueShown());
    EXPECT_LT(Ring(), 0.05f);
    RunFor(0.1);
    EXPECT_FALSE(ContinueShown());
    EXPECT_FALSE(Counting());

    // The next failure starts the offer afresh.
    UIManager::Instance().CloseGameUI(FailUI::NAME);
    Fail();
    EXPECT_TRUE(ContinueShown());
    EXPECT_GT(Ring(), 0.95f);
}

TEST_F(UIFailUITest, RestartClosesTheScreenClearsTheScoreAndBuildsTheLevelAgain) {
    PlayerData::Instance()->DebugSwithLevel(4);
    bestScore = true;
    Fail();
    TapOn("FailUI/Restart");
    EXPECT_FALSE(Showing(FailUI::NAME));
    EXPECT_FALSE(Counting());
    EXPECT_EQ(game, (std::vector<std::string>{"reset score", "prepare 4"}));
}

TEST_F(UIFailUITest, ContinueWithNoVideoReadyLeavesTheScreenAsItIs) {
    StartAds(false);
    bestScore = true;
    Fail();
    EXPECT_FALSE(Widget("FailUI/NoVideo")->activeSelf());
    RunFor(0.5);
    TapOn("FailUI/Continue");
    EXPECT_TRUE(Showing(FailUI::NAME));
    EXPECT_TRUE(ContinueShown());
    EXPECT_TRUE(Counting());
    EXPECT_TRUE(Widget("FailUI/NoVideo")->activeSelf());
    const float ring = Ring();
    RunFor(0.5);
    EXPECT_LT(Ring(), ring);  // the countdown goes on
    TapOn("FailUI/Restart");  // and restart still works
    EXPECT_FALSE(Showing(FailUI::NAME));
    EXPECT_EQ(game, (std::vector<std::string>{"reset score", "prepare 1"}));
}

TEST_F(UIFailUITest, AWatchedVideoRewardsTheContinueAndLeavesTheScreenClosed) {
    StartAds(true);
    bestScore = true;
    Fail();
    TapOn("FailUI/Continue");
    EXPECT_FALSE(Showing(FailUI::NAME));
    EXPECT_FALSE(Counting());
    EXPECT_EQ(GameADManager::instance()->curEventType, "cut");
    EXPECT_TRUE(services->ads().overlay().showing());
    EXPECT_TRUE(game.empty());  // the level waits for the reward
    RunFor(6);
    EXPECT_FALSE(services->ads().overlay().showing());
    EXPECT_EQ(game, std::vector<std::string>{"reward cut"});
    EXPECT_FALSE(Showing(FailUI::NAME));
}

TEST_F(UIFailUITest, AVideoWithoutItsRewardBringsTheScreenBack) {
    struct Case {
        const char* name;
        bool failToPlay;
    };
    for (const Case c : {Case{"closed early", false}, Case{"failed to play", true}}) {
        StartAds(true);
        bestScore = true;
        Fail();
        if (c.failToPlay) services->ads().FailNextShow();
        TapOn("FailUI/Continue");
        EXPECT_FALSE(Showing(FailUI::NAME)) << c.name;
        if (!c.failToPlay) {
            RunFor(1);
            EXPECT_TRUE(services->ads().RequestClose()) << c.name;
        }
        RunFor(1);
        EXPECT_TRUE(Showing(FailUI::NAME)) << c.name;
        EXPECT_TRUE(ContinueShown()) << c.name;
        EXPECT_TRUE(Counting()) << c.name;
        EXPECT_TRUE(game.empty()) << c.name;
        UIManager::Instance().CloseGameUI(FailUI::NAME);
        RunFor(3);  // the next video loads
    }
}

// The whole game: the fail screen reaches the real game controller and player.
class UIFailUIGameTest : public GameTest {
protected:
    void TapOn(const std::string& path) {
        engine::GameObject* view = UIManager::Instance().GetView(FailUI::NAME);
        ASSERT_TRUE(view);
        engine::Transform* button = view->transform()->Find(path);
        ASSERT_TRUE(button) << path;
        const glm::vec2 at = engine::RectTransformUtility::ScreenRect(
                                 *button->gameObject()->GetComponent<engine::RectTransform>())
                                 .center();
        engine::Input::Queue({engine::InputEvent::Type::Press, at});
        Frame();
        engine::Input::Queue({engine::InputEvent::Type::Release, at});
        Frame();
    }
    static bool ContinueShown() {
        engine::GameObject* view = UIManager::Instance().GetView(FailUI::NAME);
        return view && view->transform()->Find("Continue")->gameObject()->activeSelf();
    }
    static float Ring() {
        engine::GameObject* view = UIManager::Instance().GetView(FailUI::NAME);
        return view->transform()->Find("Continue")->gameObject()->GetComponent<engine::UIImage>()->fillAmount;
    }
};

TEST_F(UIFailUIGameTest, ADeathsInterstitialPausesTheGameAndLeavesTheContinueOfferWhole) {
    settings.manualClose = true;  // as --ads-manual: the ad waits for its close
    Start("phone");
    RunFor(0.5);
    // A launch without a peck, in an attempt that set a new best: the bird falls to the floor.
    Game()->OnBestScore();
    Queue(engine::InputEvent::Type::Press, 270, 480);
    Frame();
    Queue(engine::InputEvent::Type::Move, 270, 300);
    RunFor(0.3);
    Queue(engine::InputEvent::Type::Release, 270, 300);
    for (int i = 0; i < 600 && !UIManager::Instance().IsTheUIShowing(FailUI::NAME); ++i)
        Frame();
    ASSERT_TRUE(UIManager::Instance().IsTheUIShowing(FailUI::NAME));
    ASSERT_TRUE(services->ads().overlay().showing()) << "the death's interstitial";
    EXPECT_EQ(services->ads().overlay().kind, engine::platform::AdOverlayKind::Interstitial);

    // Ten seconds under the ad: the game stands still and the sound is held.
    const double gameTime = engine::Time::timeAsDouble();
    RunFor(10);
    EXPECT_TRUE(world->applicationPaused());
    EXPECT_TRUE(engine::AudioDevice::Get().paused());
    EXPECT_NEAR(engine::Time::timeAsDouble(), gameTime, 1.0 / 60 + 1e-9);
    EXPECT_TRUE(ContinueShown());
    EXPECT_GT(Ring(), 0.98f);

    std::string error;
    ASSERT_TRUE(services->RunAdCommand("close", &error)) << error;
    Frame();
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_FALSE(engine::AudioDevice::Get().paused());
    EXPECT_TRUE(ContinueShown());
    EXPECT_GT(Ring(), 0.98f) << "the whole countdown is left";
    RunFor(1.5);
    EXPECT_NEAR(Ring(), 0.5f, 0.03f);
    RunFor(1.6);
    EXPECT_FALSE(ContinueShown());
    EXPECT_TRUE(UIManager::Instance().IsTheUIShowing(FailUI::NAME));
}

TEST_F(UIFailUIGameTest, RestartBuildsTheLevelAgainFromAScoreOfZero) {
    Start("phone", R"({"unlockLevel": 3})");
    PlayerControll* player = PlayerControll::Instance();
    ASSERT_TRUE(player);
    player->currentScore = 270;
    Game()->OnLevelFailed();
    Frame();
    ASSERT_TRUE(UIManager::Instance().IsTheUIShowing(FailUI::NAME));
    EXPECT_FALSE(ContinueShown());  // no new best in this attempt
    const size_t from = TraceSize();
    TapOn("Restart");
    EXPECT_FALSE(UIManager::Instance().IsTheUIShowing(FailUI::NAME));
    EXPECT_EQ(player->GetCurrentScore(), 0);
    const std::vector<nlohmann::json> starts = Posts("GAME_LEVEL_START", from);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], nlohmann::json::array({3}));

    // A new best in the next attempt offers continue.
    Game()->OnBestScore();
    Game()->OnLevelFailed();
    Frame();
    EXPECT_TRUE(ContinueShown());
}

TEST(UIFailUIScreenshot, TheFailScreenOverALevelOffersContinueAndRestartAtBothPhoneSizes) {
    ScreenHooks::isBestScore = [] { return true; };
    for (int scale : {1, 2}) {
        const float k = static_cast<float>(scale);
        // 60 frames: the countdown has drained a third of the ring.
        const Rendered shot = Render(FailUI::NAME, {"FailUI/Title", "FailUI/Continue", "FailUI/Restart"},
                                     "hud-fail-" + std::to_string(scale), 60, 540 * scale, 960 * scale);
        ASSERT_TRUE(shot.image);
        // The game is dimmed to a dark blue behind the screen.
        const engine::Color dim = shot.At(glm::vec2(12, 12) * k);
        EXPECT_LT(dim.r + dim.g + dim.b, 0.8f);
        EXPECT_GE(dim.b, dim.r);
        // The disc of continue and the restart button are green; the title's letters are white.
        const engine::Rect ring = shot.RectOf("FailUI/Continue");
        const engine::Color disc = shot.At(ring.center() + glm::vec2(0, -60) * k);
        EXPECT_GT(disc.g, 0.6f);
        EXPECT_LT(disc.r, 0.5f);
        const engine::Color restart =
            shot.At(shot.RectOf("FailUI/Restart").center() + glm::vec2(-120, 0) * k);
        EXPECT_GT(restart.g, 0.6f);
        EXPECT_LT(restart.b, 0.4f);
        int white = 0;
        const engine::Rect title = shot.RectOf("FailUI/Title");
        for (float y = title.yMin(); y < title.yMax(); ++y)
            for (float x = title.xMin(); x < title.xMax(); ++x) {
                const engine::Color c = shot.At({x, y});
                white += c.r > 0.92f && c.g > 0.92f && c.b > 0.92f;
            }
        EXPECT_GT(white, 2000 * scale * scale);
        // The ring is gold at its top, where the countdown started, and gone from the part drained.
        const float radius = ring.width * 0.43f;
        const engine::Color kept = shot.At(ring.center() + glm::vec2(-radius * 0.5f, radius * 0.866f));
        const engine::Color drained = shot.At(ring.center() + glm::vec2(radius * 0.5f, radius * 0.866f));
        EXPECT_GT(kept.r, 0.85f);
        EXPECT_GT(kept.g, 0.75f);
        EXPECT_LT(drained.r, 0.5f);
    }
    ScreenHooks::Reset();
}

}  // namespace
}  // namespace peckish::test
