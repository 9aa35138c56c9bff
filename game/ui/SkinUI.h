#pragma once
// The skin shop ("SkinUI"): the catalogue's skins as pages, one page per skin kind, in a snapping page
// view with a toggle per page and a line naming the page. A tap on an owned skin wears it; the
// coin-buy button unlocks a random locked skin of the current page for the current price, after a
// short lottery that flickers the choose mark over the page's locked skins (a light vibration with
// each flicker, a stronger one for the prize); the free-coin button plays a rewarded video whose
// reward the game controller pays. The pages are built on the first show; later shows refresh the
// buttons and the balance.
//
// The trace records each purchase as a "purchase" line: {"screen":"SkinUI","skin":ID,"price":...,
// "coins":balance after it}.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Routine.h"
#include "engine/ui/Toggle.h"
#include "game/ui/SkinGroup.h"
#include "game/ui/SkinItem.h"
#include "game/ui/SkinUIBase.h"

namespace peckish {

// Ways of buying a skin the item template can show; only coins are in use.
enum class SkinBuyType { Gold = 0, AD = 1, Division = 2, Challenge = 3, Box = 4 };

class SkinUI : public SkinUIBase {
public:
    static constexpr const char* NAME = "SkinUI";
    static constexpr int SKIN_ONEPAGENUM = 6;        // kept; no operation uses it
    static constexpr uint32_t DescribStartNum = 10;  // const string of page i: i + 10
    static constexpr float kFlickerSeconds = 0.1f;   // one step of the purchase lottery
    static constexpr int kFlickerSteps = 9;
    static constexpr int64_t kFlickerVibrateMs = 20;  // each flicker step
    static constexpr int32_t kFlickerVibrateAmplitude = 40;
    static constexpr int64_t kPrizeVibrateMs = 80;  // the prize is revealed
    static constexpr int32_t kPrizeVibrateAmplitude = 120;
    static constexpr const char* kNotEnoughCoinsLog = "提示钱不够   去商店买";

    ~SkinUI() override;

    void OnInitialize(engine::Transform* uiRoot) override;
    void BindingBtnEvent() override;
    void OnShow(const UIArgs& paras) override;
    void OnClose() override {}
    std::optional<std::vector<uint32_t>> NotificationRegister() override;
    void NotificationHandle(uint32_t msgID, const Payload& content) override;

    void InitData();
    std::vector<engine::Ref<SkinGroup>> InitGroupData(std::vector<engine::Ref<engine::Toggle>>& allpage,
                                                      engine::RectTransform* PageParent,
                                                      engine::RectTransform* parent,
                                                      const SkinItem::ClickedFunc& Func);
    // The page view finished a move on page `idx`.
    void UpdatePlayerContent(int idx);
    void UpdateBallContent(int /*idx*/) {}
    void OnChoosePlayerItem(SkinItem* item);
    void OnChooseBallItem(SkinItem* item);
    // Pays the current price and makes the item's skin owned and worn; false with too few coins.
    bool UnlockSkin(SkinItem* item);
    // The purchase lottery on a page; the game controller hosts it.
    engine::Routine BuyPlayerSkinAnimator(int curGroupIndex);
    void UpdateFreeCoinState();
    void UpdateCoin(int getNum);
    void UpdateCoinBuyBtnState();
    void OnTogglePlayerChange() {}
    void InitChooseModel() {}
    void UpdateBtnState(SkinBuyType /*curtype*/) {}

    void BtnEvnt_Back();
    void BtnEvnt_FreeCoin();
    void BtnEvnt_CoinBuy();
    void BtnEvnt_ADBuy();

    // A purchase lottery is running: the coin-buy button ignores taps meanwhile.
    bool buy_ing() const { return _buying_lock; }
    void set_buy_ing(bool value);

    // ---- For tests and dumps ----
    int playerContentIndex() const { return PlayerContentIndex; }
    SkinItem* playerItemChoose() const { return PlayerItemChoose.get(); }
    std::vector<SkinGroup*> pages() const;
    PageView_Horizontal* pageView() const { return Player_PageView_Content.get(); }

private:
    std::vector<engine::Ref<SkinGroup>> allPlayerGroup;
    std::vector<engine::Ref<engine::Toggle>> allPlayerPage;
    int PlayerContentIndex = -1;
    int BallContentIndex = -1;  // not used
    engine::Ref<SkinItem> PlayerItemChoose;
    engine::Ref<SkinItem> BallItemChoose;
    bool _buying_lock = false;
    bool m_built = false;
    // Lives as long as this controller: a routine that outlives it stops at its next step.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace peckish
