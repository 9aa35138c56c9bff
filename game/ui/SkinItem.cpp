/*
 * Shows one skin and passes taps on it to the shop. SetValue copies ownership and worn state out
 * of PlayerData into cached flags; a later purchase reaches the item only when UpdateSkinState
 * reads ownership again. OnEnable connects the button to BtnEvnt_ChooseItem, which calls the
 * stored callback with the item itself; after filling, the choose mark is switched from outside.
 */
#include "game/ui/SkinItem.h"

#include "engine/scene/Reflect.h"
#include "game/progress/PlayerData.h"
#include "game/services/ResourceManager.h"

namespace peckish {

ENGINE_COMPONENT(SkinItem);

namespace {

void ShowObject(const engine::Ref<engine::GameObject>& object, bool show) {
    if (engine::GameObject* go = object.get()) go->SetActive(show);
}

}  // namespace

void SkinItem::SetValue(const SkinData& data, ClickedFunc func) {
    mItemID = data.ID;
    PlayerData* player = PlayerData::Instance();
    // Compared as unsigned, so a current index of -1 becomes 4294967295 and does not match a small
    // catalogue ID.
    if (player && static_cast<uint32_t>(player->currentSkinIndex) == data.ID) mUseState = true;
    mClickedFunc = std::move(func);
    mUnlockState = player && player->GetCollectStatus(data.ID) != 0;
    if (engine::UIImage* icon = Img_Icon.get()) {
        ResourceManager* resources = ResourceManager::Instance();
        // A picture that does not load (logged by the loader) leaves the template's stand-in.
        if (resources && data.Icon) {
            if (auto sprite = resources->LoadSprite(PATH_IMAGE + *data.Icon))
                icon->SetSprite(std::move(sprite));
        }
    }
    UpdateChooseState(false);
    UpdateSkinState();
}

void SkinItem::UpdateSkinState() {
    PlayerData* player = PlayerData::Instance();
    mUnlockState = player && player->GetCollectStatus(mItemID) != 0;
    UpdateLockState(mUnlockState);
}

void SkinItem::UpdateLockState(bool isunlock) {
    ShowObject(Obj_Lock, !isunlock);
}

void SkinItem::UpdateChooseState(bool state) {
    ShowObject(Obj_Choose, state);
}

void SkinItem::BtnEvnt_ChooseItem() {
    if (mClickedFunc) mClickedFunc(this);
}

bool SkinItem::IsChooseShown() const {
    const engine::GameObject* go = Obj_Choose.get();
    return go && go->activeSelf();
}

bool SkinItem::IsLockShown() const {
    const engine::GameObject* go = Obj_Lock.get();
    return go && go->activeSelf();
}

void SkinItem::OnEnable() {
    // An object can be enabled many times; without this flag each enabling would add another
    // listener and one tap would run the callback repeatedly.
    if (m_bound) return;
    m_bound = true;
    if (UIButton* button = Btn_ChooseItem.get())
        button->onClick.AddListener([this] { BtnEvnt_ChooseItem(); });
}

}  // namespace peckish
