#pragma once
// The store screen ("StoreUI"): nine skin panels with a border on the worn one, a back button and a
// buy button that runs a free lottery: every 0.4 s one locked panel, drawn at random, pulses, and one
// interval after the last pulse the panel that pulsed last becomes owned. Owned panels show their
// skin's picture and are worn with a tap. The screen numbers skins by panel (0 to 8), both in the
// collect status table and as the worn skin. A lottery in progress completes while the screen is
// hidden.
//
// The trace records each panel the lottery unlocks as a "purchase" line: {"screen":"StoreUI",
// "panel":i,"price":0}.

#include <map>
#include <vector>

#include "game/ui/StoreUIBase.h"

namespace peckish {

class StoreUI : public StoreUIBase {
public:
    static constexpr const char* NAME = "StoreUI";
    static constexpr float kTickSeconds = 0.4f;  // one lottery step
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.2f;  // out, and the same back
    static constexpr const char* kSkinSpritePrefix = "Skins/";
    static constexpr const char* kImageFolder = "Image/";      // a tuning entry starting so is a full path
    static constexpr const char* kMissingPicture = "UI/Bird";  // an owned panel whose picture is missing

    ~StoreUI() override;

    void OnInitialize(engine::Transform* uiRoot) override;
    void BindingBtnEvent() override;
    void OnShow(const UIArgs& /*paras*/) override {}
    void OnDestory() override;

    // The candidates: panels whose collect status is absent or 0.
    void RebuildLeftList();
    // Shows the picture of every newly owned panel and puts the border on the worn one.
    void UpdateItemShow();
    void OnBtnBack();
    void OnBtnBuy();
    // One lottery step.
    void ShowMovie();
    void OnSkinButtonClicked(int index);

    // ---- For tests and dumps ----
    const std::vector<int>& candidates() const { return leftIndexList; }
    bool IsShownAsOwned(int index) const;
    engine::GameObject* panel(int index) const;
    engine::GameObject* border() const { return BorderGO.get(); }

private:
    void PutBorderOn(int index);

    int lastIndexCache = 0;              // the panel the running lottery unlocks
    std::vector<int> leftIndexList;      // panels not owned that have not pulsed yet
    std::map<int, int> unLockIndexList;  // panels already shown as owned (1)
};

}  // namespace peckish
