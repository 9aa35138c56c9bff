#pragma once
// One skin of the skin shop: its picture, a lock mark while the skin is not owned and a choose mark
// on the selected one. A tap on the item hands the item to the shop's callback; the template sets the
// tap area, the picture and the two marks.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/progress/SkinData.h"
#include "game/ui/UIButton.h"

namespace peckish {

class SkinItem : public engine::Behaviour {
public:
    using ClickedFunc = std::function<void(SkinItem*)>;

    static constexpr const char* PATH_IMAGE = "Skins/";  // prefix of the picture's sprite name

    engine::Ref<UIButton> Btn_ChooseItem;
    engine::Ref<engine::UIImage> Img_Icon;
    engine::Ref<engine::GameObject> Obj_Choose;
    engine::Ref<engine::GameObject> Obj_Lock;
    // Set in the template for other ways of buying; nothing reads them.
    engine::Ref<engine::Text> Txt_Price;
    engine::Ref<engine::GameObject> Obj_BuyType_Gold;
    engine::Ref<engine::GameObject> Obj_BuyType_Division;
    engine::Ref<engine::GameObject> Obj_BuyType_AD;
    engine::Ref<engine::GameObject> Obj_BuyType_Challenge;
    engine::Ref<engine::GameObject> Obj_BuyType_Box;
    engine::Ref<engine::GameObject> Obj_Use;

    template <class V>
    void Fields(V& v) {
        v("Btn_ChooseItem", Btn_ChooseItem);
        v("Img_Icon", Img_Icon);
        v("Obj_Choose", Obj_Choose);
        v("Obj_Lock", Obj_Lock);
        v("Txt_Price", Txt_Price);
        v("Obj_BuyType_Gold", Obj_BuyType_Gold);
        v("Obj_BuyType_Division", Obj_BuyType_Division);
        v("Obj_BuyType_AD", Obj_BuyType_AD);
        v("Obj_BuyType_Challenge", Obj_BuyType_Challenge);
        v("Obj_BuyType_Box", Obj_BuyType_Box);
        v("Obj_Use", Obj_Use);
    }

    // Fills the item from a catalogue record: worn or not, owned or not, the picture; the choose mark
    // starts hidden.
    void SetValue(const SkinData& data, ClickedFunc func);
    // Re-reads ownership from the player data store and shows the lock mark when the skin is not owned.
    void UpdateSkinState();
    // Shows the lock mark exactly when `isunlock` is false.
    void UpdateLockState(bool isunlock);
    void UpdateChooseState(bool state);
    void BtnEvnt_ChooseItem();
    void UpdateUseState() {}

    bool UnlockState() const { return mUnlockState; }
    bool UseState() const { return mUseState; }
    uint32_t ItemID() const { return mItemID; }
    bool IsChooseShown() const;
    bool IsLockShown() const;

    // The first time the item's object is enabled, its tap area is bound to BtnEvnt_ChooseItem.
    void OnEnable() override;

private:
    ClickedFunc mClickedFunc;
    bool mUnlockState = false;  // the skin is owned
    bool mUseState = false;     // the skin was the worn one when the item was filled
    uint32_t mItemID = 0;
    bool m_bound = false;
};

}  // namespace peckish
