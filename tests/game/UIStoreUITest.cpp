// The store screen as a player meets it: the lottery of the buy button over the locked panels (its
// candidates, the pulse order drawn from the seeded generator, the unlock one step after the last
// pulse, a second tap while it runs, a lottery finishing behind a closed screen, every panel already
// owned), and wearing a panel with the border following it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Random.h"
#include "game/ui/StoreUI.h"
#include "tests/game/ShopTestSupport.h"

namespace peckish {
namespace {

class StoreUITest : public test::ShopTest {
protected:
    StoreUI* Open() {
        UIManager& ui = UIManager::Instance();
        ui.Initialize();
        ui.ShowGameUI(StoreUI::NAME);
        Frame();
        return dynamic_cast<StoreUI*>(ui.GetGameUI(StoreUI::NAME));
    }
    // A player owning these panels (the store keeps them under their panel numbers).
    void OwnPanels(const std::vector<int>& panels, int worn = 1001) {
        engine::PreferenceStore::Default().DeleteAll();
        StartWith(0, panels, worn);
    }

    void TapBuy() { Tap(Centre(View(StoreUI::NAME, "Buy"))); }

    struct Lottery {
        std::vector<int> pulses;  // panels in the order they started to pulse
        std::vector<int> pulseFrames;
        int unlocked = -1;
        int unlockFrame = -1;
    };
    // Frames until a panel becomes owned (at most `seconds`), noting each pulse as it starts.
    Lottery Watch(StoreUI* store, const std::vector<int>& candidates, double seconds = 6) {
        Lottery l;
        std::map<int, bool> pulsing;
        for (int f = 0; f < static_cast<int>(seconds * 60) && l.unlocked < 0; ++f) {
            for (int i : candidates) {
                const bool up = store->panel(i)->transform()->localScale().x > 1.0001f;
                if (up && !pulsing[i]) {
                    l.pulses.push_back(i);
                    l.pulseFrames.push_back(frames);
                }
                pulsing[i] = up;
                if (l.unlocked < 0 && player->GetCollectStatus(static_cast<unsigned>(i)) == 1) {
                    l.unlocked = i;
                    l.unlockFrame = frames;
                }
            }
            if (l.unlocked < 0) Frame();
        }
        return l;
    }
    static bool LotteryRunning(StoreUI* store) {
        return Scheduler::Instance().IsAddTimer(StoreUI::kTickSeconds, true,
                                                OnScheduler::Bind<&StoreUI::ShowMovie>(store));
    }
};

TEST_F(StoreUITest, TheLotteryPulsesEveryLockedPanelInRandomOrderAndUnlocksTheLastOne) {
    const std::vector<int> candidates{1, 2, 4, 5, 6, 7, 8};
    std::vector<std::vector<int>> orders;
    for (uint64_t seed : {11u, 11u, 12u}) {
        SCOPED_TRACE(seed);
        UIManager::Instance().Reset();
        OwnPanels({0, 3});
        StoreUI* store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(MissingWidgets(), std::vector<std::string>{});
        EXPECT_EQ(store->candidates(), candidates);
        EXPECT_TRUE(store->IsShownAsOwned(0));
        EXPECT_TRUE(store->IsShownAsOwned(3));
        EXPECT_FALSE(store->IsShownAsOwned(1));
        engine::Random::Seed(seed);
        TapBuy();
        EXPECT_TRUE(LotteryRunning(store));
        const Lottery l = Watch(store, candidates);
        // Each locked panel pulses once, a step (0.4 s, 24 frames) after the one before, and the last
        // one to pulse is unlocked a step after its pulse.
        std::vector<int> sorted = l.pulses;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, candidates);
        ASSERT_EQ(l.pulseFrames.size(), candidates.size());
        for (size_t i = 1; i < l.pulseFrames.size(); ++i)
            EXPECT_NEAR(l.pulseFrames[i] - l.pulseFrames[i - 1], 24, 1);
        EXPECT_EQ(l.unlocked, l.pulses.back());
        EXPECT_NEAR(l.unlockFrame - l.pulseFrames.back(), 24, 1);
        EXPECT_FALSE(LotteryRunning(store));
        EXPECT_TRUE(store->IsShownAsOwned(l.unlocked));
        EXPECT_EQ(store->candidates().size(), candidates.size() - 1);
        // The lottery is free; the new panel is kept under its number.
        EXPECT_EQ(player->currentCoin, 0);
        EXPECT_NE(engine::PreferenceStore::Default()
                      .GetString("CollectStatusTable", "")
                      .find("\"keys\":[1001,0,3," + std::to_string(l.unlocked) + "]"),
                  std::string::npos);
        const std::vector<std::string> purchases = TraceLines("purchase");
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_NE(purchases[0].find("\"screen\":\"StoreUI\",\"panel\":" + std::to_string(l.unlocked)),
                  std::string::npos);
        orders.push_back(l.pulses);
    }
    // The order comes from the seeded generator: the same seed draws it again, another seed another.
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_NE(orders[0], orders[2]);
}

TEST_F(StoreUITest, ASecondTapAddsNoLotteryAndAClosedScreenStillFinishesIt) {
    OwnPanels({0, 3});
    StoreUI* store = Open();
    TapBuy();
    RunFor(0.5);
    TapBuy();
    EXPECT_EQ(Scheduler::Instance().timerCount(), 1u);
    UIManager::Instance().CloseGameUI(StoreUI::NAME);
    RunFor(0.4 * 8 + 0.2);
    EXPECT_FALSE(LotteryRunning(store));
    ASSERT_EQ(TraceLines("purchase").size(), 1u);
    EXPECT_EQ(store->candidates().size(), 6u);
    int owned = 0;
    for (int i = 0; i < 9; ++i)
        owned += player->GetCollectStatus(static_cast<unsigned>(i));
    EXPECT_EQ(owned, 3);
}

TEST_F(StoreUITest, WithEveryPanelOwnedABuyMarksTheFirstOwnedAgainAndStops) {
    OwnPanels({0, 1, 2, 3, 4, 5, 6, 7, 8});
    StoreUI* store = Open();
    EXPECT_TRUE(store->candidates().empty());
    TapBuy();
    RunFor(0.5);
    EXPECT_FALSE(LotteryRunning(store));
    const std::vector<std::string> purchases = TraceLines("purchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_NE(purchases[0].find("\"panel\":0"), std::string::npos);
    RunFor(1);
    EXPECT_EQ(TraceLines("purchase").size(), 1u);
}

TEST_F(StoreUITest, TappingAnOwnedPanelWearsItAndALockedOneDoesNothing) {
    OwnPanels({2, 5}, 5);
    StoreUI* store = Open();
    // The worn panel carries the border from the start.
    engine::GameObject* border = store->border();
    ASSERT_TRUE(border);
    EXPECT_TRUE(border->activeSelf());
    EXPECT_EQ(border->transform()->parent(), store->panel(5)->transform());
    struct Case {
        int panel;
        int worn;  // afterwards
    };
    for (const Case c : {Case{4, 5}, Case{2, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.panel);
        engine::Trace::SetCapture(true);
        Tap(Centre(store->panel(c.panel)));
        EXPECT_EQ(player->currentSkinIndex, c.worn);
        EXPECT_EQ(engine::PreferenceStore::Default().GetInt("Skin", -1), c.worn);
        EXPECT_EQ(border->transform()->parent(), store->panel(c.worn)->transform());
        // A panel number is no skin of the catalogue: the new bird is the default one, and that is logged.
        EXPECT_EQ(TraceLines("player replaced").size(), c.panel == 2 ? 1u : 0u);
        // It frames the panel, 7 units outside each edge (the 540-wide screen is one pixel a unit).
        const engine::Rect p = ScreenRect(store->panel(c.worn));
        test::ExpectRect(ScreenRect(border), engine::Rect{p.x - 7, p.y - 7, p.width + 14, p.height + 14},
                         0.5f);
    }
    bool fellBack = false;
    for (const auto& [type, message] : logs)
        fellBack = fellBack || (type == engine::LogType::Error &&
                                message.rfind("skin 2 has no player template", 0) == 0 &&
                                message.find("so the default skin 1001 is used") != std::string::npos);
    EXPECT_TRUE(fellBack);
}

TEST_F(StoreUITest, WithoutAWornPanelTheBorderStaysHiddenAndBackLeaves) {
    OwnPanels({1});
    StoreUI* store = Open();
    EXPECT_FALSE(store->border()->activeSelf());
    Tap(Centre(View(StoreUI::NAME, "Back")));
    EXPECT_FALSE(UIManager::Instance().IsTheUIShowing(StoreUI::NAME));
}

TEST_F(StoreUITest, TheStoreIsDrawnReadablyOnSmallAndLargePhones) {
    // Pictures named under "Skins/" or by their full path, as the main scene does.
    tuning->SkinPath = {"ball_sparrow",
                        "ball_robin",
                        "ball_bluebird",
                        "ball_canary",
                        "ball_parrot",
                        "Image/Skins/ball_owl",
                        "Image/Skins/ball_penguin",
                        "Image/Skins/ball_flamingo",
                        "Image/Skins/ball_toucan"};
    OwnPanels({2, 5}, 5);
    StoreUI* store = Open();
    EXPECT_FALSE(
        Logged(engine::LogType::Error, "Image/Skins/ball_bluebird asset == null pls check the path"));
    EXPECT_FALSE(Logged(engine::LogType::Error, "Image/Skins/ball_owl asset == null pls check the path"));
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        SCOPED_TRACE(size.x);
        const std::optional<engine::Image> shot =
            Shoot("store-ui-" + std::to_string(size.x) + "x" + std::to_string(size.y), size.x, size.y);
        ASSERT_TRUE(shot);
        const engine::Image& image = *shot;
        const float s = static_cast<float>(size.x) / 540;
        EXPECT_TRUE(Bluish(test::PixelFromTop(image, static_cast<int>(6 * s), static_cast<int>(6 * s))));
        // The white board of panels, a locked panel in its grey-blue slate, the worn one framed in green.
        const engine::Rect board = ScreenRect(View(StoreUI::NAME, "Panel"));
        EXPECT_EQ(WhitePixels(image, {board.x + 12 * s, board.y + 12 * s, 4, 4}), 16);
        const engine::Rect locked = ScreenRect(store->panel(0));
        const engine::Color slate = Pixel(image, {locked.x + 10 * s, locked.center().y});
        EXPECT_GT(slate.b, slate.r + 0.05f);
        EXPECT_LT(slate.r + slate.g + slate.b, 2.0f);
        // An owned panel shows its bird on the white board, not the slate.
        for (int i : {2, 5}) {
            const engine::Rect owned = ScreenRect(store->panel(i));
            EXPECT_EQ(WhitePixels(image, {owned.x + 4 * s, owned.yMax() - 8 * s, 4, 4}), 16) << i;
            EXPECT_LT(WhitePixels(image, owned), static_cast<int>(owned.width * owned.height * 0.9f)) << i;
        }
        const engine::Rect worn = ScreenRect(store->panel(5));
        EXPECT_TRUE(Greenish(Pixel(image, {worn.x - 3 * s, worn.center().y})));
        EXPECT_FALSE(Greenish(Pixel(image, {locked.x - 3 * s, locked.center().y})));
        // The buttons and their words.
        const engine::Rect buy = ScreenRect(View(StoreUI::NAME, "Buy"));
        EXPECT_TRUE(Greenish(Pixel(image, {buy.x + 16 * s, buy.center().y})));
        EXPECT_TRUE(Bluish(Pixel(image, {ScreenRect(View(StoreUI::NAME, "Back")).x + 8 * s,
                                         ScreenRect(View(StoreUI::NAME, "Back")).center().y})));
        for (const char* text : {"Title", "Buy/Text", "Back/Text"})
            EXPECT_GT(WhitePixels(image, ScreenRect(View(StoreUI::NAME, text))), 40 * s * s) << text;
        ExpectApart({View(StoreUI::NAME, "Back"), View(StoreUI::NAME, "Title"), View(StoreUI::NAME, "Panel"),
                     View(StoreUI::NAME, "Buy")},
                    glm::vec2(size));
    }
}

}  // namespace
}  // namespace peckish
