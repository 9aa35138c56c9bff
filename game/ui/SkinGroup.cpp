/*
 * Builds a shop page by cloning the item template once per skin record and then answers questions
 * about the clones. SetValue fills allitem; ResetChoose and the two searches go through Items(),
 * which resolves the stored handles first, so an item destroyed meanwhile is skipped rather than
 * dereferenced.
 */
#include "game/ui/SkinGroup.h"

#include "engine/io/Log.h"
#include "engine/scene/Reflect.h"
#include "game/ui/CommonFunction.h"

namespace peckish {

ENGINE_COMPONENT(SkinGroup);

void SkinGroup::SetValue(const std::vector<SkinData>& groupdata, const SkinItem::ClickedFunc& func) {
    const engine::GameObject* original = Obj_SkinItem.get();
    engine::RectTransform* parent = RT_ItemParent.get();
    if (!original || !parent) {
        engine::Log::Error("SkinGroup on " + gameObject()->name() + " has no item template or item parent");
        return;
    }
    for (const SkinData& data : groupdata) {
        engine::GameObject* clone = CommonFunction::InstantiateGameObject(original, parent->transform());
        SkinItem* item = clone ? clone->GetComponent<SkinItem>() : nullptr;
        // A clone without a SkinItem is destroyed at once; otherwise an unfilled copy of the
        // template would stay under the item parent.
        if (!item) {
            engine::Log::Error("the item template of " + gameObject()->name() + " has no SkinItem");
            if (clone) world()->Destroy(clone);
            continue;
        }
        allitem.emplace_back(item);
        item->SetValue(data, func);
        clone->SetActive(true);
    }
}

void SkinGroup::ResetChoose() {
    for (SkinItem* item : Items())
        item->UpdateChooseState(false);
}

std::vector<SkinItem*> SkinGroup::GetUnlockSkin() const {
    std::vector<SkinItem*> locked;
    for (SkinItem* item : Items())
        if (!item->UnlockState()) locked.push_back(item);
    return locked;
}

// UseState is settled when the item is filled, so a skin chosen later does not change this answer.
SkinItem* SkinGroup::GetUseSkin() const {
    for (SkinItem* item : Items())
        if (item->UseState()) return item;
    return nullptr;
}

std::vector<SkinItem*> SkinGroup::Items() const {
    std::vector<SkinItem*> items;
    for (const engine::Ref<SkinItem>& ref : allitem)
        if (SkinItem* item = ref.get()) items.push_back(item);
    return items;
}

}  // namespace peckish
