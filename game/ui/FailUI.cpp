/*
 * Shows the score and best score after a lost level and offers a restart or, for a best score, a
 * timed chance to continue by watching a video. OnShow fills the texts and starts the countdown,
 * which a repeating scheduler timer draws as a shrinking ring until the button is hidden.
 * Continuing closes the screen, and a subscription to the video's close event brings it back if no
 * reward was earned.
 */
#include "game/ui/FailUI.h"

#include <string>

#include "engine/io/Time.h"
#include "game/ads/GameADManager.h"
#include "game/core/GameData.h"
#include "game/progress/PlayerData.h"
#include "game/services/Scheduler.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/ScreenHooks.h"
#include "game/ui/UIManager.h"

namespace peckish {

PECKISH_UI_CLASS(FailUI);

namespace {

int CurrentLevel() {
    PlayerData* data = PlayerData::Instance();
    return data ? data->CurrentEnterLv() : 1;
}

}  // namespace

// The scheduler and the video event may both still hold this pointer, so both must let go of it
// first.
FailUI::~FailUI() {
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&FailUI::OnContinueTimer>(this));
    StopWatchingVideoClose();
}

void FailUI::OnInitialize(engine::Transform* uiRoot) {
    FailUIBase::OnInitialize(uiRoot);
    if (engine::Transform* hint = uiRoot->Find("NoVideo"))
        m_noVideo = engine::Ref<engine::GameObject>(hint->gameObject());
}

void FailUI::BindingBtnEvent() {
    if (UIButton* b = Button_Restart.get()) b->onClick.AddListener([this] { OnBtnRestart(); });
    if (UIButton* b = Button_Continue.get()) b->onClick.AddListener([this] { OnBtnContinue(); });
}

void FailUI::OnShow(const UIArgs& /*paras*/) {
    if (engine::GameObject* hint = m_noVideo.get()) hint->SetActive(false);
    ShowScores();
    UpdateContinueState();
}

void FailUI::ShowScores() {
    PlayerData* data = PlayerData::Instance();
    const EAppLanguage language = data ? data->CurrentLanguage() : EAppLanguage::English;
    if (engine::Text* text = ScoreText.get())
        text->text = CommonFunction::GetConstString(kScoreTextId, language) + " " +
                     std::to_string(ScreenHooks::CurrentScore());
    if (engine::Text* text = BestText.get())
        text->text = CommonFunction::GetConstString(kBestTextId, language) + " " +
                     std::to_string(data ? data->GetBestScore() : 0);
}

// The video watch is left running, because OnBtnContinue waits for the video while the screen is
// closed.
void FailUI::OnClose() {
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&FailUI::OnContinueTimer>(this));
}

void FailUI::OnDestory() {
    StopWatchingVideoClose();
}

void FailUI::UpdateContinueState() {
    UIButton* button = Button_Continue.get();
    if (!ScreenHooks::IsBestScore()) {
        if (button) button->gameObject()->SetActive(false);
        return;
    }
    if (button) button->gameObject()->SetActive(true);
    if (engine::UIImage* ring = ContinueImage.get()) ring->fillAmount = 1;
    continueTime = engine::Time::time();
    Scheduler::Instance().AddTimer(kTimerInterval, true, OnScheduler::Bind<&FailUI::OnContinueTimer>(this));
}

// With a length of 5 and 2 seconds elapsed the ring shows 1 - 2/5 = 0.6; at exactly 5 it is empty,
// and only past that is the button hidden. Without GameData the length is 0, so the button goes on
// the first call after time has moved.
void FailUI::OnContinueTimer() {
    const float elapsed = engine::Time::time() - continueTime;
    GameData* data = GameData::Instance();
    const float length = data ? data->ResetContinousTime : 0;
    if (length >= elapsed) {
        // A zero length with no time passed shows a full ring rather than a division by zero.
        if (engine::UIImage* ring = ContinueImage.get())
            ring->fillAmount = length > 0 ? 1 - elapsed / length : 1;
        return;
    }
    if (UIButton* button = Button_Continue.get()) button->gameObject()->SetActive(false);
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&FailUI::OnContinueTimer>(this));
}

void FailUI::OnBtnRestart() {
    UIManager::Instance().CloseGameUI(NAME);
    ScreenHooks::ResetCurrentScore();
    ScreenHooks::PrepareLevel(CurrentLevel());
}

void FailUI::OnBtnContinue() {
    GameADManager* ads = GameADManager::instance();
    if (!ads || !ads->HaveRewardState()) {
        // Nothing to watch: the screen stays with its countdown and restart.
        if (engine::GameObject* hint = m_noVideo.get()) hint->SetActive(true);
        return;
    }
    UIManager::Instance().CloseGameUI(NAME);
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&FailUI::OnContinueTimer>(this));
    // Subscribed before the video is asked for, so a close event raised during ShowAwardVideo is
    // not missed.
    WatchVideoClose();
    // The reward is the game controller's: it builds the level again, keeping the score.
    if (!ads->ShowAwardVideo(kAwardType)) {
        // Ends the watch first, so a later close event cannot show the screen a second time.
        StopWatchingVideoClose();
        UIManager::Instance().ShowGameUI(NAME);
    }
}

// Prepares the current level as a restart does, but leaves the screen open and the score as it is.
void FailUI::test() {
    ScreenHooks::PrepareLevel(CurrentLevel());
}

void FailUI::WatchVideoClose() {
    // Drops an earlier subscription, whose id would otherwise be overwritten and could no longer
    // be cancelled.
    StopWatchingVideoClose();
    m_closeWatch =
        GameADManager::eventAwardVideoClose.Subscribe([this](const std::string& type, bool rewarded) {
            if (type != kAwardType) return;
            StopWatchingVideoClose();
            // Closed early or failed to play: the level is still lost, so the screen comes back.
            if (!rewarded) UIManager::Instance().ShowGameUI(NAME);
        });
}

// Zero stands for no subscription, so the destructor, OnDestory and the event handler can call
// this in whatever order they come.
void FailUI::StopWatchingVideoClose() {
    if (m_closeWatch == 0) return;
    GameADManager::eventAwardVideoClose.Unsubscribe(m_closeWatch);
    m_closeWatch = 0;
}

}  // namespace peckish
