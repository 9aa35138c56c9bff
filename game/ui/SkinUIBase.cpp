/*
 * Looks up the skin shop's widgets by child path and stores them as handles. A derived screen has
 * to run this OnInitialize before it touches any of them, as SkinUI does ahead of building its
 * pages from Obj_Group and Obj_Page.
 */
#include "game/ui/SkinUIBase.h"

namespace peckish {

void SkinUIBase::OnInitialize(engine::Transform* uiRoot) {
    constexpr const char* kPlayer = "Group/GroupBG/PlayerGroup/Content/";
    constexpr const char* kBall = "Group/GroupBG/BallGroup/Content/";
    // The prefixes become std::string because + cannot join two C strings; player + "ScrollView"
    // gives "Group/GroupBG/PlayerGroup/Content/ScrollView".
    const std::string player = kPlayer, ball = kBall;
    Tog_Player = FindWidget<engine::Toggle>(uiRoot, "Group/GroupBG/TogglePlayer");
    Tog_Ball = FindWidget<engine::Toggle>(uiRoot, "Group/GroupBG/ToggleBall");
    GroupPlayerParent =
        FindWidget<engine::RectTransform>(uiRoot, player + "ScrollView/Viewport/ContentItemParent");
    GroupBallParent =
        FindWidget<engine::RectTransform>(uiRoot, ball + "ScrollView/Viewport/ContentItemParent");
    // The page view sits on the ScrollView object itself, while the pages go into
    // ContentItemParent two levels below it.
    Player_PageView_Content = FindWidget<PageView_Horizontal>(uiRoot, player + "ScrollView");
    Ball_PageView_Content = FindWidget<PageView_Horizontal>(uiRoot, ball + "ScrollView");
    Obj_Group = FindWidget<engine::GameObject>(uiRoot, "Group/GroupBG/GroupItem");
    Obj_Page = FindWidget<engine::GameObject>(uiRoot, "Group/GroupBG/PageItem");
    PlayerPageParent = FindWidget<engine::RectTransform>(uiRoot, player + "PageParent");
    BallPageParent = FindWidget<engine::RectTransform>(uiRoot, ball + "PageParent");
    Btn_Back = FindWidget<UIButton>(uiRoot, "Close");
    Btn_CoinBuy = FindWidget<UIButton>(uiRoot, "Btns/BtnCoinBuy");
    CoinBuyText = FindWidget<engine::Text>(uiRoot, "Btns/BtnCoinBuy/Num");
    Btn_FreeCoin = FindWidget<UIButton>(uiRoot, "Btns/BtnFreeCoin");
    Txt_DescribePlayer = FindWidget<engine::Text>(uiRoot, "Group/GroupBG/PlayerGroup/DescribePlayer");
    Txt_Coin = FindWidget<engine::Text>(uiRoot, "Gold/Text");
}

}  // namespace peckish
