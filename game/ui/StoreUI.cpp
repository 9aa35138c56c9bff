/*
 * Runs a skin store of fixed panels in which one index means the panel, the collect status and the
 * worn skin alike. A purchase is a timed knock-out: OnBtnBuy starts a repeating timer, ShowMovie
 * draws an index out of leftIndexList on each tick and pulses its panel, and the index drawn last
 * is granted. unLockIndexList remembers which panels already have their owned look; taps and the
 * border depend on it, so UpdateItemShow must follow a change of ownership.
 */
#include "game/ui/StoreUI.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/Trace.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/core/GameData.h"
#include "game/core/MyGameManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/ResourceManager.h"
#include "game/services/Scheduler.h"
#include "game/ui/UIManager.h"

namespace peckish {

PECKISH_UI_CLASS(StoreUI);

namespace {

// Zero means not owned, and so does a missing player store. Negative indices are turned away
// before the cast, which would make 4294967295 of -1.
int CollectStatus(int index) {
    PlayerData* player = PlayerData::Instance();
    if (!player || index < 0) return 0;
    return player->GetCollectStatus(static_cast<unsigned int>(index));
}

}  // namespace

StoreUI::~StoreUI() {
    // The lottery's timer calls this controller: it goes with it.
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&StoreUI::ShowMovie>(this));
}

// The timer is identified by binding the same method and object that OnBtnBuy gave to AddTimer, so
// the two must stay alike.
void StoreUI::OnDestory() {
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&StoreUI::ShowMovie>(this));
}

void StoreUI::OnInitialize(engine::Transform* uiRoot) {
    StoreUIBase::OnInitialize(uiRoot);
    RebuildLeftList();
    UpdateItemShow();
}

void StoreUI::BindingBtnEvent() {
    if (UIButton* back = Button_Back.get()) back->onClick.AddListener([this] { OnBtnBack(); });
    if (UIButton* buy = Button_Buy.get()) buy->onClick.AddListener([this] { OnBtnBuy(); });
    for (int i = 0; i < static_cast<int>(Skins.size()); ++i) {
        engine::GameObject* go = Skins[static_cast<size_t>(i)].get();
        engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
        // The index is captured by value, because i changes and is gone by the time a tap arrives.
        if (button) button->onClick.AddListener([this, i] { OnSkinButtonClicked(i); });
    }
}

void StoreUI::RebuildLeftList() {
    leftIndexList.clear();
    for (int i = 0; i < SkinsCount; ++i)
        if (CollectStatus(i) == 0) leftIndexList.push_back(i);
}

void StoreUI::UpdateItemShow() {
    const GameData* tuning = GameData::Instance();
    for (int i = 0; i < SkinsCount; ++i) {
        // Panels already shown as owned are skipped, so their picture is not loaded again on later
        // calls.
        if (IsShownAsOwned(i) || CollectStatus(i) <= 0) continue;
        engine::GameObject* go = panel(i);
        engine::UIImage* image = go ? go->GetComponent<engine::UIImage>() : nullptr;
        if (image) {
            ResourceManager* resources = ResourceManager::Instance();
            std::shared_ptr<engine::Sprite> sprite;
            if (tuning && i < static_cast<int>(tuning->SkinPath.size())) {
                // A picture's name ("ball_owl", under "Skins/"), or its full resource path as it stands.
                const std::string& name = tuning->SkinPath[static_cast<size_t>(i)];
                // rfind with start 0 can match only at the beginning, so this is a prefix test.
                if (resources)
                    sprite = name.rfind(kImageFolder, 0) == 0
                                 ? resources->Load<engine::Sprite>(name)
                                 : resources->LoadSprite(kSkinSpritePrefix + name);
            } else {
                engine::Log::Error("StoreUI: the tuning record names no skin picture for panel " +
                                   std::to_string(i));
            }
            // An owned panel never keeps the locked look: without its picture it shows the plain bird.
            if (!sprite && resources) sprite = resources->LoadSprite(kMissingPicture);
            if (sprite) image->SetSprite(std::move(sprite));
        }
        unLockIndexList[i] = 1;
    }
    PlayerData* player = PlayerData::Instance();
    if (player && IsShownAsOwned(player->currentSkinIndex)) PutBorderOn(player->currentSkinIndex);
}

void StoreUI::OnSkinButtonClicked(int index) {
    if (!IsShownAsOwned(index)) return;
    PutBorderOn(index);
    if (PlayerData* player = PlayerData::Instance()) {
        player->currentSkinIndex = index;
        player->SaveCurrentSkinIndex();
    }
    if (MyGameManager* controller = MyGameManager::Registered()) {
        controller->ReloadGameSkin();
    } else {
        engine::Log::Error("StoreUI: there is no game controller");
    }
}

void StoreUI::OnBtnBuy() {
    UIManager::Instance().ShowGameUI(NAME);
    Scheduler::Instance().AddTimer(kTickSeconds, true, OnScheduler::Bind<&StoreUI::ShowMovie>(this));
}

// With three skins left, ticks one to three each remove one index, and the fourth finds the list
// empty and grants. The last index is cached while it is still in the list, since the granting
// tick has nothing left to read it from.
void StoreUI::ShowMovie() {
    if (leftIndexList.size() == 1) lastIndexCache = leftIndexList.front();
    if (leftIndexList.empty()) {
        if (PlayerData* player = PlayerData::Instance()) player->ChangeCollectStatus(lastIndexCache, 1);
        engine::Trace::Write("purchase", {{"screen", NAME}, {"panel", lastIndexCache}, {"price", 0}});
        // Rebuilt after the status change, so the panel just granted is no longer in the draw for
        // the next purchase.
        RebuildLeftList();
        Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&StoreUI::ShowMovie>(this));
        UpdateItemShow();
        return;
    }
    const int r = engine::Random::Range(0, static_cast<int>(leftIndexList.size()));
    if (engine::GameObject* go = panel(leftIndexList[static_cast<size_t>(r)])) {
        engine::TweenHandle pulse = engine::Tweens::Scale(go->transform(), kPulseScale, kPulseSeconds);
        // Two yoyo loops scale the panel to kPulseScale and back to where it began.
        if (pulse) pulse->SetLoops(2, engine::LoopType::Yoyo);
    }
    leftIndexList.erase(leftIndexList.begin() + r);
}

void StoreUI::OnBtnBack() {
    UIManager::Instance().CloseGameUI(NAME);
    UIManager::Instance().ShowGameUI("MainUI");
}

bool StoreUI::IsShownAsOwned(int index) const {
    auto it = unLockIndexList.find(index);
    return it != unLockIndexList.end() && it->second >= 1;
}

engine::GameObject* StoreUI::panel(int index) const {
    if (index < 0 || index >= static_cast<int>(Skins.size())) return nullptr;
    return Skins[static_cast<size_t>(index)].get();
}

void StoreUI::PutBorderOn(int index) {
    engine::GameObject* border = BorderGO.get();
    engine::GameObject* target = panel(index);
    if (!border || !target) return;
    engine::Transform* t = border->transform();
    // There is a single border object, so moving it under the new panel also takes it off the old
    // one.
    t->SetParent(target->transform(), false);
    t->SetAsLastSibling();
    t->SetLocalPosition(glm::vec3(0.0f));
    if (auto* rect = border->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(glm::vec2(0.0f));
    // The template keeps the border hidden until a worn panel is known.
    border->SetActive(true);
}

}  // namespace peckish
