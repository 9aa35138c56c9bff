#pragma once
// The fail screen, shown when the bird dies: restart the level from a score of zero or, after an
// attempt that set a new best score, continue by watching a rewarded video ("cut"), which builds the
// level again keeping the score. The continue offer runs out after the tuning record's
// ResetContinousTime seconds, shown as a draining ring. Under its title it shows the run's score and
// the best score.
//
// Continue with no video ready leaves the screen as it is (the countdown goes on, restart stays) and
// says so in the "NoVideo" hint. A video that closes or fails without its reward brings the screen
// back, so the player always has a way on.

#include "game/ui/FailUIBase.h"

namespace peckish {

class FailUI : public FailUIBase {
public:
    static constexpr const char* NAME = "FailUI";
    static constexpr float kTimerInterval = 0.02f;  // seconds between two redraws of the ring
    static constexpr const char* kAwardType = "cut";

    ~FailUI() override;

    void OnInitialize(engine::Transform* uiRoot) override;
    void BindingBtnEvent() override;
    void OnShow(const UIArgs& paras) override;
    // Stops the countdown.
    void OnClose() override;
    void OnDestory() override;

    // Offers continue (and starts the countdown) only after a new best score.
    void UpdateContinueState();
    // "Score N" and "Best N", with the words of the text tables.
    void ShowScores();
    static constexpr uint32_t kScoreTextId = 24;  // "Score"
    static constexpr uint32_t kBestTextId = 4;    // "Best"
    void OnContinueTimer();
    void OnBtnRestart();
    void OnBtnContinue();
    // The current level built again, the score kept and the screen left showing.
    void test();

    float continueTime = 0;  // game clock when the countdown started

private:
    void WatchVideoClose();
    void StopWatchingVideoClose();

    engine::Ref<engine::GameObject> m_noVideo;  // "NoVideo": the hint that no video is ready
    int m_closeWatch = 0;                       // subscription to the rewarded video's close
};

}  // namespace peckish
