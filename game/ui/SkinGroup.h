#pragma once
// One page of the skin shop: the items of one skin kind, cloned from the page's item template under
// its item parent, in catalogue order.

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/SkinData.h"
#include "game/ui/SkinItem.h"

namespace peckish {

class SkinGroup : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Obj_SkinItem;      // template of one item
    engine::Ref<engine::RectTransform> RT_ItemParent;  // parent of the items

    template <class V>
    void Fields(V& v) {
        v("Obj_SkinItem", Obj_SkinItem);
        v("RT_ItemParent", RT_ItemParent);
    }

    // Clones and fills one item per record, in order, and activates each.
    void SetValue(const std::vector<SkinData>& groupdata, const SkinItem::ClickedFunc& func);
    // Hides the choose mark of every item.
    void ResetChoose();
    // The items whose skin is not owned, in page order.
    std::vector<SkinItem*> GetUnlockSkin() const;
    // The first item that was worn when the page was filled, or null.
    SkinItem* GetUseSkin() const;
    // The items, in page order (an item destroyed meanwhile is left out).
    std::vector<SkinItem*> Items() const;
    int Price() const { return mPrice; }
    void UpdateValue() {}
    void UpdateUseState() {}

private:
    std::vector<engine::Ref<SkinItem>> allitem;
    int mPrice = 0;  // never set
};

}  // namespace peckish
