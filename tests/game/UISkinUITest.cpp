// The skin shop as a player meets it: the pages built on the first show with the worn skin marked,
// buying a random locked skin of the page with coins (the lottery, the price sequence, the last skin,
// too few coins), wearing an owned skin, the free-coin video watched or closed early, paging, and the
// trace and analytics of all of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/GameADManager.h"
#include "game/ui/SkinUI.h"
#include "tests/game/ShopTestSupport.h"

namespace peckish {
namespace {

class SkinUITest : public test::ShopTest {
protected:
    void TearDown() override {
        GameADManager::eventAwardVideoCallBack.Unsubscribe(m_rewardId);
        test::ShopTest::TearDown();
    }

    SkinUI* Open() {
        UIManager& ui = UIManager::Instance();
        ui.Initialize();
        ui.ShowGameUI(SkinUI::NAME);
        Frame();
        return dynamic_cast<SkinUI*>(ui.GetGameUI(SkinUI::NAME));
    }
    void Reopen() {
        UIManager::Instance().CloseGameUI(SkinUI::NAME);
        UIManager::Instance().ShowGameUI(SkinUI::NAME);
        Frame();
    }

    static std::string TextAt(const std::string& path) {
        engine::GameObject* go = View(SkinUI::NAME, path);
        return go ? go->GetComponent<engine::Text>()->text : "";
    }
    static UIButton* ButtonAt(const std::string& path) {
        engine::GameObject* go = View(SkinUI::NAME, path);
        return go ? go->GetComponent<UIButton>() : nullptr;
    }
    static SkinItem* Item(SkinUI* shop, uint32_t id) {
        for (SkinGroup* page : shop->pages())
            for (SkinItem* item : page->Items())
                if (item->ItemID() == id) return item;
        ADD_FAILURE() << "no item " << id;
        return nullptr;
    }
    // The IDs of the items showing the choose mark, over every page.
    static std::vector<uint32_t> Marked(SkinUI* shop) {
        std::vector<uint32_t> ids;
        for (SkinGroup* page : shop->pages())
            for (SkinItem* item : page->Items())
                if (item->IsChooseShown()) ids.push_back(item->ItemID());
        return ids;
    }
    void TapItem(SkinUI* shop, uint32_t id) {
        if (SkinItem* item = Item(shop, id)) Tap(Centre(item->gameObject()));
    }
    void TapBuy() { Tap(Centre(View(SkinUI::NAME, "Btns/BtnCoinBuy"))); }
    void FinishPurchase(SkinUI* shop) {
        for (int i = 0; i < 180 && shop->buy_ing(); ++i)
            Frame();
        ASSERT_FALSE(shop->buy_ing());
    }
    int StoredInt(const std::string& key) const { return engine::PreferenceStore::Default().GetInt(key, -1); }

    // The game controller pays the free-coin reward, as its start-up subscribes it.
    void PayFreeCoinsOnReward() {
        m_rewardId = GameADManager::eventAwardVideoCallBack.Subscribe(
            [this](const std::string& type) { gameManager->GameADManager_eventAwardVideoCallBack(type); });
    }

private:
    int m_rewardId = 0;
};

TEST_F(SkinUITest, TheFirstShowMarksTheWornSkinAndJumpsToItsPage) {
    struct Case {
        std::vector<int> owned;
        int worn;
        int page;
        const char* describe;
    };
    const Case cases[] = {{{}, 1001, 0, "Birds"}, {{2003}, 2003, 1, "Tails"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worn);
        UIManager::Instance().Reset();
        StartWith(250, c.owned, c.worn);
        SkinUI* shop = Open();
        ASSERT_TRUE(shop);
        EXPECT_EQ(MissingWidgets(), std::vector<std::string>{});
        // One page per kind, in the table's order: the twelve birds, then the six tails.
        ASSERT_EQ(shop->pages().size(), 2u);
        EXPECT_EQ(shop->pages()[0]->Items().size(), 12u);
        EXPECT_EQ(shop->pages()[1]->Items().size(), 6u);
        EXPECT_EQ(Marked(shop), std::vector<uint32_t>{static_cast<uint32_t>(c.worn)});
        EXPECT_FALSE(Item(shop, c.worn)->IsLockShown());
        EXPECT_FALSE(Item(shop, 1001)->IsLockShown());
        EXPECT_TRUE(Item(shop, 1002)->IsLockShown());
        EXPECT_TRUE(Item(shop, 2001)->IsLockShown());
        // The page is reached without a glide: the view already sits on it.
        EXPECT_EQ(shop->playerContentIndex(), c.page);
        PageView_Horizontal* view = shop->pageView();
        EXPECT_FALSE(view->IsMoving());
        EXPECT_FLOAT_EQ(view->scrollRect()->horizontalNormalizedPosition(), static_cast<float>(c.page));
        EXPECT_EQ(TextAt("Group/GroupBG/PlayerGroup/DescribePlayer"), c.describe);
        engine::Transform* dots =
            View(SkinUI::NAME, "Group/GroupBG/PlayerGroup/Content/PageParent")->transform();
        ASSERT_EQ(dots->childCount(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(dots->GetChild(i)->gameObject()->GetComponent<engine::Toggle>()->isOn(), i == c.page);
        EXPECT_EQ(TextAt("Gold/Text"), "250");
        EXPECT_EQ(TextAt("Btns/BtnCoinBuy/Num"), c.owned.empty() ? "100" : "108");
        EXPECT_TRUE(ButtonAt("Btns/BtnCoinBuy")->interactable());
        // Marking the worn skin at the first show reports it as chosen.
        ASSERT_FALSE(Analytics().empty());
        EXPECT_EQ(Analytics().back(), "Ball_" + std::to_string(c.worn) + "_use");
    }
    // A later show refreshes the counters and builds nothing again.
    SkinUI* shop = dynamic_cast<SkinUI*>(UIManager::Instance().GetGameUI(SkinUI::NAME));
    player->AddCoin(5);
    Reopen();
    EXPECT_EQ(shop->pages().size(), 2u);
    EXPECT_EQ(View(SkinUI::NAME, "Group/GroupBG/PlayerGroup/Content/PageParent")->transform()->childCount(),
              2);
    EXPECT_EQ(TextAt("Gold/Text"), "255");
}

TEST_F(SkinUITest, BuyingFlickersNineTimesOverTheLockedSkinsThenWearsThePrize) {
    StartWith(250);
    SkinUI* shop = Open();
    const std::vector<SkinItem*> locked = shop->pages()[0]->GetUnlockSkin();
    ASSERT_EQ(locked.size(), 11u);
    TapBuy();
    // Paid and owned at once; the buttons already show what comes after the purchase.
    const int prize = player->currentSkinIndex;
    EXPECT_NE(prize, 1001);
    EXPECT_EQ(player->GetCollectStatus(static_cast<unsigned>(prize)), 1);
    EXPECT_EQ(StoredInt("Coin"), 150);
    EXPECT_EQ(StoredInt("Skin"), prize);
    EXPECT_EQ(TextAt("Gold/Text"), "150");
    EXPECT_EQ(TextAt("Btns/BtnCoinBuy/Num"), "108");
    EXPECT_TRUE(shop->buy_ing());
    EXPECT_FALSE(ButtonAt("Btns/BtnCoinBuy")->enabled());
    // The mark hops from one locked skin to another, never twice on the same one in a row.
    std::vector<uint32_t> hops;
    while (shop->buy_ing() && hops.size() < 20) {
        std::vector<uint32_t> marked = Marked(shop);
        ASSERT_LE(marked.size(), 1u);
        if (!marked.empty() && (hops.empty() || hops.back() != marked[0])) hops.push_back(marked[0]);
        Frame();
    }
    EXPECT_EQ(hops.size(), 9u);
    for (uint32_t id : hops)
        EXPECT_NE(id, 1001u);
    // Then the prize is unlocked, marked and worn.
    EXPECT_FALSE(shop->buy_ing());
    EXPECT_TRUE(ButtonAt("Btns/BtnCoinBuy")->enabled());
    EXPECT_TRUE(ButtonAt("Btns/BtnCoinBuy")->interactable());
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{static_cast<uint32_t>(prize)});
    EXPECT_FALSE(Item(shop, prize)->IsLockShown());
    EXPECT_EQ(shop->pages()[0]->GetUnlockSkin().size(), 10u);
    const std::string id = std::to_string(prize);
    EXPECT_EQ(Analytics(),
              (std::vector<std::string>{"Ball_1001_use", "Click_Random_button", "Ball_" + id + "_unlock",
                                        "Ball_" + id + "_use", "Ball_" + id + "_use"}));
    std::vector<std::string> shocks(9, "long 20, int 40");
    shocks.push_back("long 80, int 120");
    EXPECT_EQ(Shocks(), shocks);
    const std::vector<std::string> purchases = TraceLines("purchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_NE(purchases[0].find("\"screen\":\"SkinUI\",\"skin\":" + id + ",\"price\":100,\"coins\":150"),
              std::string::npos)
        << purchases[0];
    const std::vector<std::string> coins = TraceLines("coins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_NE(coins[0].find("\"balance\":150,\"change\":-100"), std::string::npos) << coins[0];
}

TEST_F(SkinUITest, ThePriceRisesWithEachSkinBought) {
    StartWith(10000);
    SkinUI* shop = Open();
    const int expected[][2] = {
        {100, 108}, {108, 132}, {132, 172}, {172, 228}, {228, 300}};  // paid, next price
    int balance = 10000;
    for (const auto& [paid, next] : expected) {
        TapBuy();
        balance -= paid;
        EXPECT_EQ(player->currentCoin, balance);
        EXPECT_EQ(TextAt("Btns/BtnCoinBuy/Num"), std::to_string(next));
        FinishPurchase(shop);
    }
    EXPECT_EQ(skins->GetUnLockSkinNum(), 6);
    EXPECT_EQ(TraceLines("purchase").size(), 5u);
}

TEST_F(SkinUITest, WithTooFewCoinsNothingIsBought) {
    StartWith(99);
    SkinUI* shop = Open();
    EXPECT_FALSE(ButtonAt("Btns/BtnCoinBuy")->interactable());
    TapBuy();
    shop->BtnEvnt_CoinBuy();
    // A purchase that starts anyway (the balance fell meanwhile) logs and lets go of the button.
    gameManager->StartCoroutine(shop->BuyPlayerSkinAnimator(0));
    EXPECT_TRUE(Logged(engine::LogType::Error, SkinUI::kNotEnoughCoinsLog));
    EXPECT_FALSE(shop->buy_ing());
    EXPECT_TRUE(ButtonAt("Btns/BtnCoinBuy")->enabled());
    EXPECT_EQ(player->currentCoin, 99);
    EXPECT_EQ(skins->GetUnLockSkinNum(), 1);
    EXPECT_EQ(player->currentSkinIndex, 1001);
    EXPECT_EQ(Analytics(), std::vector<std::string>{"Ball_1001_use"});
    EXPECT_TRUE(TraceLines("purchase").empty());
    EXPECT_TRUE(TraceLines("coins").empty());
}

TEST_F(SkinUITest, TheLastLockedSkinOfAPageIsBoughtAtOnceAndAFullPageBuysNothing) {
    StartWith(2000, {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011});
    SkinUI* shop = Open();
    EXPECT_EQ(TextAt("Btns/BtnCoinBuy/Num"), "900");  // eleven skins owned
    TapBuy();
    // No lottery with one candidate: unlocked, marked and worn in the same tap.
    EXPECT_FALSE(shop->buy_ing());
    EXPECT_EQ(player->currentSkinIndex, 1012);
    EXPECT_FALSE(Item(shop, 1012)->IsLockShown());
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{1012});
    EXPECT_EQ(player->currentCoin, 1100);
    EXPECT_EQ(Shocks(), std::vector<std::string>{"long 80, int 120"});
    // Every bird owned: the button still takes the tap, and nothing is bought.
    TapBuy();
    FinishPurchase(shop);
    EXPECT_EQ(player->currentCoin, 1100);
    EXPECT_EQ(player->currentSkinIndex, 1012);
    EXPECT_EQ(TraceLines("purchase").size(), 1u);
}

TEST_F(SkinUITest, TappingAnOwnedSkinWearsItAndTheWornOrALockedOneChangesNothing) {
    StartWith(0, {1004});
    SkinUI* shop = Open();
    TapItem(shop, 1004);
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{1004});
    EXPECT_EQ(player->currentSkinIndex, 1004);
    EXPECT_EQ(StoredInt("Skin"), 1004);
    const std::vector<std::string> afterWearing{"Ball_1001_use", "Ball_1004_use"};
    EXPECT_EQ(Analytics(), afterWearing);
    // The game controller made the new bird.
    const std::vector<std::string> replaced = TraceLines("player replaced");
    ASSERT_FALSE(replaced.empty());
    EXPECT_NE(replaced.back().find("\"skin\":1004"), std::string::npos) << replaced.back();
    const size_t replacements = replaced.size();
    // The worn skin again: its mark stays and nothing is reported.
    TapItem(shop, 1004);
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{1004});
    // A locked skin: nothing.
    TapItem(shop, 1005);
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{1004});
    EXPECT_EQ(player->currentSkinIndex, 1004);
    EXPECT_EQ(Analytics(), afterWearing);
    EXPECT_EQ(TraceLines("player replaced").size(), replacements);
    // And back to the first.
    TapItem(shop, 1001);
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{1001});
    EXPECT_EQ(StoredInt("Skin"), 1001);
}

TEST_F(SkinUITest, TheFreeCoinVideoPaysOnlyWhenWatchedToTheEnd) {
    StartWith(50);
    PayFreeCoinsOnReward();
    GameADManager* ads = GameADManager::instance();
    ads->Initialize();
    SkinUI* shop = Open();
    ASSERT_TRUE(shop);
    // No video loaded yet: the button cannot be used, and a tap plays nothing.
    EXPECT_FALSE(ButtonAt("Btns/BtnFreeCoin")->interactable());
    shop->BtnEvnt_FreeCoin();
    for (const auto& call : services->ads().calls())
        EXPECT_NE(call.name, "ShowRewardedVideo");
    struct Case {
        bool watched;
        int coins;
    };
    for (const Case c : {Case{false, 50}, Case{true, 150}}) {
        SCOPED_TRACE(c.watched ? "watched" : "closed early");
        for (int i = 0; i < 600 && !ads->HaveRewardState(); ++i)
            Frame();
        ASSERT_TRUE(ads->HaveRewardState());
        Reopen();
        ASSERT_TRUE(ButtonAt("Btns/BtnFreeCoin")->interactable());
        Tap(Centre(View(SkinUI::NAME, "Btns/BtnFreeCoin")));
        EXPECT_EQ(ads->curEventType, "free");
        if (c.watched) {
            RunFor(6);
        } else {
            RunFor(1);
            ASSERT_TRUE(services->ads().RequestClose());
            RunFor(1);
        }
        EXPECT_EQ(player->currentCoin, c.coins);
        EXPECT_EQ(TextAt("Gold/Text"), std::to_string(c.coins));
        EXPECT_EQ(ButtonAt("Btns/BtnCoinBuy")->interactable(), c.coins >= 100);
    }
}

TEST_F(SkinUITest, ASwipeMovesOnePageAndTheBuyButtonBuysOnThePageShown) {
    StartWith(250);
    SkinUI* shop = Open();
    engine::GameObject* scroll = View(SkinUI::NAME, "Group/GroupBG/PlayerGroup/Content/ScrollView");
    const glm::vec2 centre = Centre(scroll);
    auto swipe = [&](float dx) {
        Press(centre);
        for (int i = 1; i <= 6; ++i)
            MoveTo(centre + glm::vec2(dx * static_cast<float>(i) / 6, 0));
        Release(centre + glm::vec2(dx, 0));
        RunFor(0.5);
    };
    swipe(-300);
    EXPECT_EQ(shop->pageView()->GetCurPageIndex(), 1);
    EXPECT_EQ(shop->playerContentIndex(), 1);
    EXPECT_EQ(TextAt("Group/GroupBG/PlayerGroup/DescribePlayer"), "Tails");
    engine::Transform* dots = View(SkinUI::NAME, "Group/GroupBG/PlayerGroup/Content/PageParent")->transform();
    EXPECT_FALSE(dots->GetChild(0)->gameObject()->GetComponent<engine::Toggle>()->isOn());
    EXPECT_TRUE(dots->GetChild(1)->gameObject()->GetComponent<engine::Toggle>()->isOn());
    // Past the last page the view stays on it.
    swipe(-300);
    EXPECT_EQ(shop->playerContentIndex(), 1);
    TapBuy();
    FinishPurchase(shop);
    EXPECT_GE(player->currentSkinIndex, 2001);
    EXPECT_EQ(Marked(shop), std::vector<uint32_t>{static_cast<uint32_t>(player->currentSkinIndex)});
    swipe(300);
    EXPECT_EQ(shop->playerContentIndex(), 0);
    EXPECT_EQ(TextAt("Group/GroupBG/PlayerGroup/DescribePlayer"), "Birds");
}

TEST_F(SkinUITest, BackLeavesTheShop) {
    StartWith(0);
    Open();
    Tap(Centre(View(SkinUI::NAME, "Close")));
    EXPECT_FALSE(UIManager::Instance().IsTheUIShowing(SkinUI::NAME));
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"Ball_1001_use", "Shop_Click_Back"}));
}

TEST_F(SkinUITest, TheShopIsDrawnReadablyOnSmallAndLargePhones) {
    StartWith(250, {1004});
    SkinUI* shop = Open();
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        SCOPED_TRACE(size.x);
        const std::optional<engine::Image> shot =
            Shoot("skin-ui-" + std::to_string(size.x) + "x" + std::to_string(size.y), size.x, size.y);
        ASSERT_TRUE(shot);
        const engine::Image& image = *shot;
        const float s = static_cast<float>(size.x) / 540;  // screen pixels a canvas unit
        // The sky behind everything, the white panel of skins, the green buy button.
        EXPECT_TRUE(Bluish(test::PixelFromTop(image, static_cast<int>(6 * s), static_cast<int>(6 * s))));
        const engine::Rect panel = ScreenRect(View(SkinUI::NAME, "Group/GroupBG"));
        EXPECT_EQ(WhitePixels(image, {panel.x + 20 * s, panel.y + 40 * s, 4, 4}), 16);
        const engine::Rect buy = ScreenRect(View(SkinUI::NAME, "Btns/BtnCoinBuy"));
        EXPECT_TRUE(Greenish(Pixel(image, {buy.x + 16 * s, buy.center().y})));
        const engine::Rect free = ScreenRect(View(SkinUI::NAME, "Btns/BtnFreeCoin"));
        // Without a video the free-coin button is drawn faded, but drawn: not the sky beside it.
        EXPECT_GT(test::ColorDistance(Pixel(image, {free.xMax() - 16 * s, free.center().y}),
                                      Pixel(image, {free.xMax() + 12 * s, free.center().y})),
                  0.25f);
        // The texts are drawn: the title, the balance and the price in white, the page's name in ink.
        for (const char* text : {"Title", "Gold/Text", "Btns/BtnCoinBuy/Num"})
            EXPECT_GT(WhitePixels(image, ScreenRect(View(SkinUI::NAME, text))), 40 * s * s) << text;
        EXPECT_GT(
            DarkPixels(image, ScreenRect(View(SkinUI::NAME, "Group/GroupBG/PlayerGroup/DescribePlayer"))),
            100 * s * s);
        // A locked skin is shaded, an owned one is not, and the worn one is framed in green.
        const engine::Rect owned = ScreenRect(Item(shop, 1004)->gameObject());
        const engine::Rect locked = ScreenRect(Item(shop, 1005)->gameObject());
        const engine::Color light = Pixel(image, {owned.x + 5 * s, owned.center().y});
        const engine::Color dark = Pixel(image, {locked.x + 5 * s, locked.center().y});
        EXPECT_GT(light.r + light.g + light.b, dark.r + dark.g + dark.b + 0.9f);
        const engine::Rect worn = ScreenRect(Item(shop, 1001)->gameObject());
        EXPECT_TRUE(Greenish(Pixel(image, {worn.x - 1 * s, worn.center().y})));
        // Nothing overlaps and nothing leaves the screen.
        ExpectApart({View(SkinUI::NAME, "Gold"), View(SkinUI::NAME, "Title"), View(SkinUI::NAME, "Close"),
                     View(SkinUI::NAME, "Group"), View(SkinUI::NAME, "Btns/BtnCoinBuy"),
                     View(SkinUI::NAME, "Btns/BtnFreeCoin")},
                    glm::vec2(size));
    }
}

}  // namespace
}  // namespace peckish
