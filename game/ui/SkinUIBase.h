#pragma once
// The skin shop's widgets, bound by child path below the view, and its canvas (the bottom one).
// Only the bird half is filled; the ball half and the two tab toggles are bound for the template's
// sake and nothing reacts to them.

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/PageView_Horizontal.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIButton.h"

namespace peckish {

class SkinUIBase : public UIBase {
public:
    EUICanvas GetUICanvas() override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform* uiRoot) override;

protected:
    engine::Ref<engine::Toggle> Tog_Player;
    engine::Ref<engine::Toggle> Tog_Ball;
    engine::Ref<engine::RectTransform> GroupPlayerParent;  // parent of the pages
    engine::Ref<engine::RectTransform> GroupBallParent;
    engine::Ref<PageView_Horizontal> Player_PageView_Content;
    engine::Ref<PageView_Horizontal> Ball_PageView_Content;
    engine::Ref<engine::GameObject> Obj_Group;            // template of one page
    engine::Ref<engine::GameObject> Obj_Page;             // template of one page toggle
    engine::Ref<engine::RectTransform> PlayerPageParent;  // parent of the page toggles
    engine::Ref<engine::RectTransform> BallPageParent;
    engine::Ref<UIButton> Btn_Back;
    engine::Ref<UIButton> Btn_CoinBuy;
    engine::Ref<engine::Text> CoinBuyText;  // the price
    engine::Ref<UIButton> Btn_FreeCoin;
    engine::Ref<engine::Text> Txt_DescribePlayer;
    engine::Ref<engine::Text> Txt_Coin;
};

}  // namespace peckish
