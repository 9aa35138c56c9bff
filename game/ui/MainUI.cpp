/*
 * Keeps the in-game display in step with the game: bus messages arrive in NotificationHandle,
 * which checks the payload's length and passes the values to the method that writes them into the
 * widgets. Level start and climb progress work as a pair, the first bringing back the buttons and
 * best score that the second hides. Showing the screen adds a per-frame updator for the hints, and
 * closing it removes that updator. Widgets are checked for null before use, so a missing one costs
 * only its own display. The debug handlers parse typed numbers and log the ones they reject.
 */
#include "game/ui/MainUI.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/io/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/core/GameData.h"
#include "game/core/MessageID.h"
#include "game/level/LevelMaker.h"
#include "game/level/TowerLayout.h"
#include "game/progress/PlayerData.h"
#include "game/services/ResourceManager.h"
#include "game/services/Scheduler.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/ScreenHooks.h"
#include "game/ui/UIManager.h"

namespace peckish {

PECKISH_UI_CLASS(MainUI);

namespace {

// A whole decimal number as typed in a debug field: optional spaces around, an optional sign, digits,
// within an int. Anything else throws with the reason.
int ParseDecimal(const std::string& text) {
    // Leading blanks are skipped by hand so that the digit check below sees the sign or the first
    // digit.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    const char* digits = begin + ((*begin == '+' || *begin == '-') ? 1 : 0);
    // strtol returns 0 when it finds no digits, which would pass for a typed 0, so empty text or a
    // lone sign is refused first.
    if (*digits < '0' || *digits > '9')
        throw std::invalid_argument("\"" + text + "\" is not a whole decimal number");
    // strtol sets errno on overflow but never clears it, so an older ERANGE would otherwise be
    // taken for this call's.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    // strtol stops at the first character it can't use: "12a" leaves `end` at the "a" and is
    // refused, while "12 " passes.
    if (*end != '\0') throw std::invalid_argument("\"" + text + "\" is not a whole decimal number");
    // Both tests are needed. Where long is 64 bits, 3000000000 parses without ERANGE and only the
    // int limits catch it; where long is 32 bits, only errno does.
    if (errno == ERANGE || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw std::out_of_range("\"" + text + "\" is too large or too small for a level number");
    return static_cast<int>(value);
}

// Does nothing when the object is already in the wanted state, so callers may repeat it freely, as
// ShowProgress does for each progress message.
void SetActive(engine::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

template <class T>
void SetActive(const engine::Ref<T>& widget, bool active) {
    if (T* w = widget.get()) SetActive(w->gameObject(), active);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) t->text = std::move(value);
}

void Trigger(const engine::Ref<engine::Animator>& animator, const char* trigger) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(trigger);
}

// If the sprite does not load, the image keeps the picture it had.
void ShowSprite(const engine::Ref<engine::UIImage>& image, const std::string& name) {
    engine::UIImage* img = image.get();
    ResourceManager* resources = ResourceManager::Instance();
    if (!img || !resources) return;
    if (auto sprite = resources->LoadSprite(name)) img->SetSprite(std::move(sprite));
}

}  // namespace

std::string MainUI::FormatD2(int value) {
    // Widened before negating, because the lowest int, -2147483648, has no positive counterpart in
    // an int.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// The base call comes first: it binds the hint texts that are handed to the hints here.
void MainUI::OnInitialize(engine::Transform* uiRoot) {
    MainUIBase::OnInitialize(uiRoot);
    greatColor = {0.27058825f, 0.90588236f, 0.1254902f, 1};
    perfectColor = {0.015686275f, 0.84313726f, 0.972549f, 1};
    hints.Attach(uiRoot ? uiRoot->gameObject()->GetComponent<engine::RectTransform>() : nullptr,
                 peckHint.get(), openHint.get(), payoutText.get());
}

void MainUI::BindingBtnEvent() {
    if (UIButton* b = Button_Store.get()) b->onClick.AddListener([this] { OnBtnStore(); });
    if (UIButton* b = Button_Setting.get()) b->onClick.AddListener([this] { OnBtnSetting(); });
    if (UIButton* b = Btn_SwitchLevel.get()) b->onClick.AddListener([this] { OnSwitchLevel(); });
    if (UIButton* b = Btn_SwitchBG.get()) b->onClick.AddListener([this] { OnSwitchBG(); });
}

// The balance is read afresh on each show, so coins spent or earned while the HUD was closed are
// included.
void MainUI::OnShow(const UIArgs& /*paras*/) {
    if (PlayerData* data = PlayerData::Instance()) SetText(Txt_Coin, std::to_string(data->GetCoin()));
    SetActive(NoticeText, false);
    Scheduler::Instance().AddUpdator(OnScheduler::Bind<&MainUI::StepHints>(this));
}

void MainUI::OnClose() {
    // Bound to the same method and object as in OnShow, which is how the scheduler finds the entry
    // to remove. The updator goes before the hints are hidden, so no later step brings them back.
    Scheduler::Instance().RemoveUpdator(OnScheduler::Bind<&MainUI::StepHints>(this));
    hints.HideAll();
}

std::optional<std::vector<uint32_t>> MainUI::NotificationRegister() {
    return std::vector<uint32_t>{
        MessageID::GAME_PROGRESS,      MessageID::GAME_STATE_CHANGED,
        MessageID::GAME_LEVEL_START,   MessageID::GAME_LEVEL_PASSED,
        MessageID::GAME_LEVEL_FAILED,  MessageID::GAME_BEST_SCORE,
        MessageID::GAME_SCORE,         MessageID::GAME_GRADE,
        MessageID::GAME_GET_SCORE,     MessageID::GAME_LEVEL_GOT_ENDING,
        MessageID::GAME_GET_FREE_COIN, MessageID::GAME_NEW_RECORD,
    };
}

// Each case checks the payload's size before indexing it; the conversions then expect the values
// in the order read here.
void MainUI::NotificationHandle(uint32_t msgID, const Payload& content) {
    switch (msgID) {
        case MessageID::GAME_PROGRESS:
            if (content.size() >= 1) ShowProgress(content[0].AsFloat());
            break;
        case MessageID::GAME_LEVEL_START:
            // The last level number an int holds is its own next: passing it stays there.
            if (content.size() >= 1) {
                const int level = content[0].AsInt();
                ShowLevel(level, level < std::numeric_limits<int>::max() ? level + 1 : level);
            }
            // Outside the size check, so a payout still counting is cleared even when the message
            // carries no level.
            hints.OnLevelStart();
            break;
        case MessageID::GAME_LEVEL_GOT_ENDING:
            OnBallGotEnd();
            break;
        case MessageID::GAME_BEST_SCORE:
            if (content.size() >= 1) ShowBestScore(content[0].AsInt());
            break;
        case MessageID::GAME_SCORE:
            if (content.size() >= 1) ShowScore(content[0].AsInt());
            break;
        case MessageID::GAME_GRADE:
            if (content.size() >= 2) ShowGradeText(content[0].AsInt(), content[1].AsInt());
            break;
        case MessageID::GAME_GET_SCORE:
            if (content.size() >= 1) ShowGetScore(content[0].AsInt());
            break;
        case MessageID::GAME_GET_FREE_COIN:
            if (content.size() >= 1) {
                UpdateCoin(content[0].AsInt());
                // The chest's payout (its coins come out one by one) is counted beside the purse.
                if (ScreenHooks::PlayerState() == BallState::BallState_ShowBonusCoin)
                    hints.OnPayout(content[0].AsInt());
            }
            break;
        case MessageID::GAME_NEW_RECORD:
            ShowNewRecord();
            break;
        case MessageID::GAME_TOUCH_MOVE:
            if (content.size() >= 3)
                UpdateFinger(content[0].AsInt(), content[1].AsFloat(), content[2].AsFloat());
            break;
        default:
            break;
    }
}

// Puts the HUD in its state before the climb: buttons and best score back, bar empty, and the next
// level's picture set to "02" again after OnBallGotEnd changed it to "01".
void MainUI::ShowLevel(int currentLevel, int nextLevel) {
    SetText(currentLevelText, FormatD2(currentLevel));
    SetText(nextLevelText, FormatD2(nextLevel));
    SetActive(Button_Store, true);
    SetActive(Button_Setting, true);
    SetActive(BestScoreGO.get(), true);
    ShowSprite(nextLevelImage, "02");
    if (engine::UIImage* bar = levelProgress.get()) bar->fillAmount = 0;
    LevelMaker* maker = LevelMaker::Instance();
    // A crumbling level is announced.
    if (!maker || LevelTypeOf(maker->GetCurrentLevelInfo().LevelType) != LevelType::Crumbling) return;
    engine::Text* notice = NoticeText.get();
    if (!notice) return;
    // Activating a notice that is already active would change nothing, so its animator is
    // triggered instead.
    if (notice->gameObject()->activeSelf()) {
        Trigger(NoticeTextAnimator, "show");
    } else {
        notice->gameObject()->SetActive(true);
    }
}

// The first progress message of a climb clears away the help and the menu buttons; later ones in
// effect move only the bar, as the rest is already hidden.
void MainUI::ShowProgress(float progress) {
    if (engine::UIImage* bar = levelProgress.get()) bar->fillAmount = progress;
    SetActive(helpImg, false);
    SetActive(helptxt, false);
    SetActive(Button_Store, false);
    SetActive(Button_Setting, false);
    SetActive(BestScoreGO.get(), false);
}

void MainUI::ShowScore(int score) {
    SetText(currentScoreText, std::to_string(score));
}

// Zero or negative points show nothing, so the flash never reads "+0" or "+-3".
void MainUI::ShowGetScore(int get) {
    if (get <= 0) return;
    SetText(GetScoreText, "+" + std::to_string(get));
    Trigger(GetScoreAnim, "pop");
}

void MainUI::ShowBestScore(int bestscore) {
    SetText(bestScoreText, "best :" + std::to_string(bestscore));
}

void MainUI::ShowGradeText(int grade, int combo) {
    if (grade == 2) {
        SetText(GradeLevelText, "Perfect");
        if (engine::Shadow* shadow = GradeBGShadow.get()) shadow->effectColor = perfectColor;
        // Grade 2 with combo 3 reads "Perfect" and "x3". With combo 1 the text is emptied, which
        // also clears the number left by an earlier streak.
        SetText(GradeText, combo >= 2 ? "x" + std::to_string(combo) : std::string());
    } else if (grade == 1) {
        SetText(GradeLevelText, "Great");
        if (engine::Shadow* shadow = GradeBGShadow.get()) shadow->effectColor = greatColor;
        SetText(GradeText, std::string());
    }
    Trigger(GradeTextAnim, "pop");
}

void MainUI::ShowNewRecord() {
    Trigger(NewRecordAnim, "pop");
}

void MainUI::OnBallGotEnd() {
    ShowSprite(nextLevelImage, "01");
}

// The amount in the message is not added here: the player data store holds the balance, and its
// total is what gets written.
void MainUI::UpdateCoin(int /*getNum*/) {
    if (PlayerData* data = PlayerData::Instance()) SetText(Txt_Coin, std::to_string(data->GetCoin()));
}

void MainUI::UpdateFinger(int isshow, float x, float y) {
    engine::UIImage* image = finger.get();
    if (!image) return;
    if (isshow == 0) {
        SetActive(image->gameObject(), false);
        return;
    }
    SetActive(image->gameObject(), true);
    UIManager& ui = UIManager::Instance();
    engine::Transform* canvas = ui.BottomCanvas();
    engine::RectTransform* canvasRect =
        canvas ? canvas->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* fingerRect = image->rectTransform();
    glm::vec2 local(0.0f);
    // x and y are screen coordinates and must become canvas-local ones before they can serve as a
    // position. If the conversion fails, the finger stays where it was last put.
    if (canvasRect && fingerRect &&
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, {x, y}, ui.UICamera(),
                                                                         local))
        fingerRect->SetAnchoredPosition(local);
}

void MainUI::OnBtnStore() {
    if (GameAnalysisManager* analytics = GameAnalysisManager::instance()) analytics->EnterStore();
    UIManager::Instance().ShowGameUI("SkinUI");
    UIManager::Instance().CloseGameUI(NAME);
}

void MainUI::OnBtnSetting() {
    if (GameAnalysisManager* analytics = GameAnalysisManager::instance()) analytics->ClickSetting();
    UIManager::Instance().ShowGameUI("SettingUI");
    UIManager::Instance().CloseGameUI(NAME);
}

void MainUI::OnSwitchLevel() {
    PlayerData* data = PlayerData::Instance();
    try {
        // A missing input field counts as empty text, which ParseDecimal refuses, so it ends in
        // the log like any other bad entry.
        const int level = ParseDecimal(LevelId ? LevelId->text() : std::string());
        if (data) data->DebugSwithLevel(level);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("fatal error ") + e.what());
    }
    // Outside the try block, so a refused number still rebuilds the level the player data names.
    if (data) ScreenHooks::PrepareLevel(data->CurrentEnterLv());
}

void MainUI::OnSwitchBG() {
    int index = 0;
    try {
        index = ParseDecimal(BGID ? BGID->text() : std::string());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("fatal error ") + e.what());
        return;
    }
    GameData* data = GameData::Instance();
    // Without game data the count is 0 and every index is refused below, so `data` can't be null
    // after the range check. With 4 backgrounds, 0 to 3 are accepted.
    const int count = data ? static_cast<int>(data->BGPrefabs.size()) : 0;
    // Checked before anything is destroyed, so a bad number leaves the background as it is.
    if (index < 0 || index >= count) {
        engine::Log::Error("no background " + std::to_string(index) + ": there are " + std::to_string(count));
        return;
    }
    engine::GameObject* root = data->BGRoot.get();
    // The shared pointer keeps the template alive until the copy has been made from it.
    std::shared_ptr<engine::Template> background = data->BGPrefabs[static_cast<size_t>(index)].shared();
    if (!root || !background || !background->root()) {
        engine::Log::Error(!root ? std::string("no background root to put background ") +
                                       std::to_string(index) + " in"
                                 : "background " + std::to_string(index) + " does not load");
        return;
    }
    const auto& children = root->transform()->children();
    // The root's first child is taken to be the current background; other children stay. An empty
    // root just receives the new one.
    if (!children.empty()) root->world()->Destroy(children.front()->gameObject());
    CommonFunction::InstantiateGameObject(background->root(), root->transform());
}

}  // namespace peckish
