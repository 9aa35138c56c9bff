/*
 * Runs the skin shop: a page of cloned items per skin kind, a worn skin changed by tapping, and a
 * button that spends coins on a random unowned skin of the current page. InitData builds the pages
 * once and selects the worn skin; from then on the page view's OnMoveEnd feeds
 * UpdatePlayerContent, whose stored index decides which page a purchase draws from. A purchase is
 * paid first and animated afterwards, in a routine hosted by the game controller that can outlast
 * the screen. Callbacks and the routine therefore test a weak_ptr to m_alive before using the
 * screen again.
 */
#include "game/ui/SkinUI.h"

#include <string>
#include <utility>

#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/Trace.h"
#include "game/ads/GameADManager.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/core/MessageID.h"
#include "game/core/MyGameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/UIManager.h"

namespace peckish {

PECKISH_UI_CLASS(SkinUI);

namespace {

// The game controller, which replaces the player and hosts the purchase routine; logged when absent.
MyGameManager* GameController() {
    MyGameManager* controller = MyGameManager::Registered();
    if (!controller) engine::Log::Error("SkinUI: there is no game controller");
    return controller;
}

void ReplacePlayer() {
    if (MyGameManager* controller = GameController()) controller->ReloadGameSkin();
}

void Vibrate(int64_t ms, int32_t amplitude) {
    if (VibrationManager* vibration = VibrationManager::Instance()) vibration->StartVibrator(ms, amplitude);
}

GameAnalysisManager* Analytics() {
    return GameAnalysisManager::instance();
}

}  // namespace

SkinUI::~SkinUI() = default;

void SkinUI::OnInitialize(engine::Transform* uiRoot) {
    // The base must bind the widgets first, because InitData reads the page parents, the templates
    // and the page view.
    SkinUIBase::OnInitialize(uiRoot);
    InitData();
}

void SkinUI::BindingBtnEvent() {
    std::weak_ptr<int> alive = m_alive;
    auto bind = [&](UIButton* button, void (SkinUI::*handler)()) {
        // The listener captures a raw `this`, so it tests `alive` before calling the handler; a
        // button the view lacks is skipped.
        if (button)
            button->onClick.AddListener([this, alive, handler] {
                if (!alive.expired()) (this->*handler)();
            });
    };
    bind(Btn_Back.get(), &SkinUI::BtnEvnt_Back);
    bind(Btn_CoinBuy.get(), &SkinUI::BtnEvnt_CoinBuy);
    bind(Btn_FreeCoin.get(), &SkinUI::BtnEvnt_FreeCoin);
}

// Coins and ad availability may have changed while the screen was hidden, so each show reads them
// again.
void SkinUI::OnShow(const UIArgs& /*paras*/) {
    UpdateFreeCoinState();
    UpdateCoinBuyBtnState();
    UpdateCoin(0);
}

std::optional<std::vector<uint32_t>> SkinUI::NotificationRegister() {
    return std::vector<uint32_t>{MessageID::GAME_GET_FREE_COIN};
}

// The amount in the payload is not added to anything: UpdateCoin reads the balance from
// PlayerData, so the coins must be credited before this message is handled. A message without a
// payload is dropped.
void SkinUI::NotificationHandle(uint32_t msgID, const Payload& content) {
    if (msgID != MessageID::GAME_GET_FREE_COIN || content.empty()) return;
    UpdateFreeCoinState();
    UpdateCoin(content[0].AsInt());
    UpdateCoinBuyBtnState();
}

// ---- Pages ----

void SkinUI::InitData() {
    // A second initialisation must not clone the pages and add the listener again.
    if (m_built) return;
    m_built = true;
    std::weak_ptr<int> alive = m_alive;
    allPlayerGroup = InitGroupData(allPlayerPage, PlayerPageParent.get(), GroupPlayerParent.get(),
                                   [this, alive](SkinItem* item) {
                                       if (!alive.expired()) OnChoosePlayerItem(item);
                                   });
    PageView_Horizontal* view = Player_PageView_Content.get();
    if (view) {
        // Listening starts before InitStart and SetPageTo, so that the end of the very first move
        // can already reach UpdatePlayerContent.
        view->OnMoveEnd.AddListener([this, alive](int idx) {
            if (!alive.expired()) UpdatePlayerContent(idx);
        });
        view->InitStart(GroupPlayerParent.get());
    }
    bool worn = false;
    for (size_t i = 0; i < allPlayerGroup.size(); ++i) {
        SkinGroup* group = allPlayerGroup[i].get();
        SkinItem* used = group ? group->GetUseSkin() : nullptr;
        if (!used) continue;
        // Selecting through the item's own tap path sets PlayerItemChoose as well as the mark, so
        // the next tap knows which item to unmark.
        used->BtnEvnt_ChooseItem();
        if (view) view->SetPageTo(static_cast<int>(i), true);
        worn = true;
    }
    // A worn skin outside the catalogue: the first page counts as reached, so that the coin-buy
    // button buys there rather than doing nothing until the first swipe.
    if (!worn && view) view->SetPageTo(0, true);
    UpdateCoinBuyBtnState();
}

std::vector<engine::Ref<SkinGroup>> SkinUI::InitGroupData(std::vector<engine::Ref<engine::Toggle>>& allpage,
                                                          engine::RectTransform* PageParent,
                                                          engine::RectTransform* parent,
                                                          const SkinItem::ClickedFunc& Func) {
    std::vector<engine::Ref<SkinGroup>> groups;
    SkinManager* skins = SkinManager::Instance();
    if (!skins || !parent) {
        engine::Log::Error("SkinUI: no skin catalogue or no page parent to build the pages in");
        return groups;
    }
    for (int kind : skins->skinTypeList) {
        const std::vector<SkinData> records = skins->GetSpecSkinDataByType(kind);
        engine::GameObject* page =
            CommonFunction::InstantiateGameObject(Obj_Group.get(), parent->transform());
        SkinGroup* group = page ? page->GetComponent<SkinGroup>() : nullptr;
        // A kind whose clone has no SkinGroup gets neither a group nor a toggle, so both lists
        // skip it together and later positions still match.
        if (!group) {
            engine::Log::Error("SkinUI: the page template has no SkinGroup");
            if (page) page->world()->Destroy(page);
            continue;
        }
        group->SetValue(records, Func);
        page->SetActive(true);
        groups.emplace_back(group);
        engine::GameObject* toggle = CommonFunction::InstantiateGameObject(
            Obj_Page.get(), PageParent ? PageParent->transform() : nullptr);
        if (!toggle) continue;
        toggle->SetActive(true);
        // A clone without a Toggle component still takes a slot, as an empty handle, because
        // UpdatePlayerContent matches toggles to pages by position.
        allpage.emplace_back(toggle->GetComponent<engine::Toggle>());
    }
    return groups;
}

// Groups that no longer exist are left out, so a position in this list can differ from
// PlayerContentIndex, which counts in allPlayerGroup.
std::vector<SkinGroup*> SkinUI::pages() const {
    std::vector<SkinGroup*> out;
    for (const engine::Ref<SkinGroup>& group : allPlayerGroup)
        if (SkinGroup* g = group.get()) out.push_back(g);
    return out;
}

void SkinUI::UpdatePlayerContent(int idx) {
    // Gliding back to the page already shown ends here, with toggles and description left as they
    // are.
    if (idx == PlayerContentIndex) return;
    PlayerContentIndex = idx;
    for (size_t i = 0; i < allPlayerPage.size(); ++i)
        if (engine::Toggle* toggle = allPlayerPage[i].get()) toggle->SetIsOn(static_cast<int>(i) == idx);
    if (engine::Text* describe = Txt_DescribePlayer.get()) {
        PlayerData* player = PlayerData::Instance();
        const EAppLanguage language = player ? player->CurrentLanguage() : EAppLanguage::English;
        // Descriptions are consecutive text entries in page order: page 2 shows the entry numbered
        // DescribStartNum + 2.
        describe->text =
            CommonFunction::GetConstString(static_cast<uint32_t>(idx) + DescribStartNum, language);
    }
}

// ---- Choosing ----

void SkinUI::OnChoosePlayerItem(SkinItem* item) {
    // The item's cached ownership decides, so a freshly bought item must have had UpdateSkinState
    // called before it can be chosen.
    if (!item || !item->UnlockState()) return;
    // The worn skin tapped again keeps its mark and changes nothing.
    if (item == PlayerItemChoose.get()) return;
    if (SkinItem* previous = PlayerItemChoose.get()) previous->UpdateChooseState(false);
    PlayerItemChoose = item;
    item->UpdateChooseState(true);
    if (PlayerData* player = PlayerData::Instance()) {
        player->currentSkinIndex = static_cast<int>(item->ItemID());
        // The choice is stored before the player is reloaded, so a reload that consults the store
        // finds the new skin.
        player->SaveCurrentSkinIndex();
    }
    ReplacePlayer();
    if (GameAnalysisManager* analytics = Analytics()) analytics->UseSkin(static_cast<int>(item->ItemID()));
}

void SkinUI::OnChooseBallItem(SkinItem* item) {
    if (!item || !item->UnlockState() || item == BallItemChoose.get()) return;
    if (SkinItem* previous = BallItemChoose.get()) previous->UpdateChooseState(false);
    BallItemChoose = item;
    item->UpdateChooseState(true);
}

// ---- Buying ----

bool SkinUI::UnlockSkin(SkinItem* item) {
    PlayerData* player = PlayerData::Instance();
    SkinManager* skins = SkinManager::Instance();
    if (!item || !player || !skins) return false;
    const int price = skins->GetBuySkinPrice();
    const int id = static_cast<int>(item->ItemID());
    // The coins paid and the skin owned and worn are written together.
    if (!player->BuySkin(id, price)) return false;
    // The trace runs after the payment, so `coins` is what remains: 500 coins and a price of 300
    // give 200.
    engine::Trace::Write("purchase",
                         {{"screen", NAME}, {"skin", id}, {"price", price}, {"coins", player->currentCoin}});
    if (GameAnalysisManager* analytics = Analytics()) {
        analytics->UnlockSkin(id);
        analytics->UseSkin(id);
    }
    return true;
}

// Buys a random unowned skin of one page, then plays a flicker over the candidates before
// revealing it. The prize is drawn and paid for before the first wait, so the flicker has no
// influence on the result, and closing the screen halfway does not undo the purchase. Every exit
// while the screen lives releases the buying lock.
engine::Routine SkinUI::BuyPlayerSkinAnimator(int curGroupIndex) {
    if (_buying_lock) co_return;
    set_buy_ing(true);
    const std::weak_ptr<int> alive = m_alive;
    SkinGroup* group = curGroupIndex >= 0 && curGroupIndex < static_cast<int>(allPlayerGroup.size())
                           ? allPlayerGroup[static_cast<size_t>(curGroupIndex)].get()
                           : nullptr;
    // Despite its name, GetUnlockSkin returns the items not owned yet. The list is taken before
    // the payment, so it still includes the prize.
    const std::vector<SkinItem*> locked = group ? group->GetUnlockSkin() : std::vector<SkinItem*>{};
    if (locked.empty()) {
        set_buy_ing(false);
        co_return;
    }
    const int n = static_cast<int>(locked.size());
    const int endIdx = engine::Random::Range(0, n);
    int lastIdx = -1;
    if (!UnlockSkin(locked[static_cast<size_t>(endIdx)])) {
        set_buy_ing(false);
        engine::Log::Error(kNotEnoughCoinsLog);
        co_return;
    }
    group->ResetChoose();
    // The items are held by handle across the waits: a page torn down meanwhile reads as empty.
    std::vector<engine::Ref<SkinItem>> L(locked.begin(), locked.end());
    // With a single candidate the redraw below could never find a different index and would loop
    // forever, so the flicker is skipped.
    if (n > 1) {
        for (int count = kFlickerSteps; count > 0;) {
            --count;
            int next = lastIdx;
            // Draws until the mark moves: with three items and lastIdx 1, only 0 or 2 is accepted.
            // The initial -1 lets the first draw through at once.
            while (next == lastIdx)
                next = engine::Random::Range(0, n);
            lastIdx = next;
            for (int i = 0; i < n; ++i)
                if (SkinItem* item = L[static_cast<size_t>(i)].get()) item->UpdateChooseState(i == lastIdx);
            Vibrate(kFlickerVibrateMs, kFlickerVibrateAmplitude);
            co_await engine::WaitForSeconds{kFlickerSeconds};
            // The screen may have gone during the wait; the routine then ends without touching any
            // member, the lock included.
            if (alive.expired()) co_return;
        }
        if (SkinItem* item = L[static_cast<size_t>(lastIdx)].get()) item->UpdateChooseState(false);
    }
    // Ownership must be re-read before the prize is chosen, since OnChoosePlayerItem rejects an
    // item that still counts as locked.
    for (const engine::Ref<SkinItem>& ref : L)
        if (SkinItem* item = ref.get()) item->UpdateSkinState();
    if (SkinItem* prize = L[static_cast<size_t>(endIdx)].get()) prize->BtnEvnt_ChooseItem();
    Vibrate(kPrizeVibrateMs, kPrizeVibrateAmplitude);
    set_buy_ing(false);
    // Also covers a prize item destroyed during the waits, which could not be chosen above
    // although its skin is already the worn one.
    ReplacePlayer();
}

// The flag turns away a second routine at its start, while disabling the button keeps taps from
// starting one.
void SkinUI::set_buy_ing(bool value) {
    _buying_lock = value;
    if (UIButton* button = Btn_CoinBuy.get()) button->SetEnabled(!value);
}

// ---- Buttons and counters ----

void SkinUI::UpdateFreeCoinState() {
    GameADManager* ads = GameADManager::instance();
    if (UIButton* button = Btn_FreeCoin.get()) button->SetInteractable(ads && ads->HaveRewardState());
}

// The argument is ignored; the text shows the stored balance, or 0 without player data.
void SkinUI::UpdateCoin(int /*getNum*/) {
    PlayerData* player = PlayerData::Instance();
    if (engine::Text* coins = Txt_Coin.get()) coins->text = std::to_string(player ? player->currentCoin : 0);
}

void SkinUI::UpdateCoinBuyBtnState() {
    SkinManager* skins = SkinManager::Instance();
    PlayerData* player = PlayerData::Instance();
    const int price = skins ? skins->GetBuySkinPrice() : 0;
    // Having exactly the price is enough: at 300, a balance of 300 enables the button and 299 does
    // not. Without player data it stays off.
    if (UIButton* button = Btn_CoinBuy.get()) button->SetInteractable(player && player->currentCoin >= price);
    if (engine::Text* text = CoinBuyText.get()) text->text = std::to_string(price);
}

void SkinUI::BtnEvnt_Back() {
    if (GameAnalysisManager* analytics = Analytics()) analytics->ExitStore();
    // Nothing after the close uses a member, so this order holds even if closing destroys the
    // screen.
    UIManager::Instance().CloseGameUI(NAME);
    UIManager::Instance().ShowGameUI("MainUI");
}

void SkinUI::BtnEvnt_FreeCoin() {
    GameADManager* ads = GameADManager::instance();
    // Availability is asked again because the button reflects only the last refresh.
    if (ads && ads->HaveRewardState()) ads->ShowAwardVideo("free");
}

void SkinUI::BtnEvnt_CoinBuy() {
    SkinManager* skins = SkinManager::Instance();
    PlayerData* player = PlayerData::Instance();
    if (!skins || !player || player->currentCoin < skins->GetBuySkinPrice()) return;
    if (GameAnalysisManager* analytics = Analytics()) analytics->ClickRandomSkin();
    // The controller hosts the routine, so without one nothing is bought or charged.
    if (MyGameManager* host = GameController())
        host->StartCoroutine(BuyPlayerSkinAnimator(PlayerContentIndex));
    // Payment precedes the routine's first wait, so these refreshes show the reduced balance
    // provided StartCoroutine runs up to that wait before returning.
    UpdateCoinBuyBtnState();
    UpdateCoin(0);
}

void SkinUI::BtnEvnt_ADBuy() {
    engine::Log::Error("这里接入广告");
}

}  // namespace peckish
