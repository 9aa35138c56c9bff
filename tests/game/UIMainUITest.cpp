// The HUD: what each message it subscribes to shows, the messages it lists but nothing posts, its
// buttons to the other screens, the debug panel, and the screen as the program shows it over a level.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/core/GameData.h"
#include "game/core/MessageID.h"
#include "game/level/LevelMaker.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenHooks.h"
#include "tests/game/GameManagerTestSupport.h"
#include "tests/game/HudTestSupport.h"

namespace peckish::test {
namespace {

// Drives the HUD by posting messages, tapping buttons or calling its handlers directly, then reads
// back texts, sprites, colours, triggers and rectangles from its widgets by path. The main fixture
// starts a game, shows the HUD and runs a frame before a test begins; a derived fixture adds a
// player state and bird and chest positions that the HUD reads through hooks. Texts and active
// flags change as soon as a message is handled, while animations, hints and layout need frames to
// pass, so the order of posts, frames and checks matters. The last tests start the whole game from
// saved values or render the HUD over a level and measure its pixels.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

using M = MessageID;

// The helpers take paths relative to the HUD and add "MainUI/" themselves, while Widget wants the
// full path. The HUD is already showing when a test body starts, so a test that needs a fresh show
// has to close it first.
class UIMainUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StartGame();
        Show(MainUI::NAME);
        ASSERT_TRUE(Showing(MainUI::NAME));
        Frame();  // laid out
    }

    std::string TextOf(const std::string& path) {
        return Widget("MainUI/" + path)->GetComponent<engine::Text>()->text;
    }
    bool Active(const std::string& path) { return Widget("MainUI/" + path)->activeSelf(); }
    engine::UIImage* Image(const std::string& path) {
        return Widget("MainUI/" + path)->GetComponent<engine::UIImage>();
    }
    // An image without a sprite gives an empty string, so a missing sprite fails the comparison
    // instead of dereferencing null.
    std::string SpriteOf(const std::string& path) {
        engine::Sprite* sprite = Image(path)->sprite.get();
        return sprite ? sprite->path() : "";
    }
    engine::Animator* Anim(const std::string& path) {
        return Widget("MainUI/" + path)->GetComponent<engine::Animator>();
    }
    // Lets the animators take the triggers set so far.
    void Settle() { RunFor(1.5); }
};

// Follows one HUD through start, climb, ending and next start, so later checks depend on what
// earlier posts left behind.
TEST_F(UIMainUITest, ALevelStartShowsItsNumbersAndBringsBackWhatTheClimbHid) {
    Post(M::GAME_LEVEL_START, {Boxed::Int(5)});
    // Numbers below ten are padded to two digits: level 5 reads "05" with "06" as the next, while
    // 123 further down keeps its three digits.
    EXPECT_EQ(TextOf("Progress/left/Text"), "05");
    EXPECT_EQ(TextOf("Progress/right/Text"), "06");
    EXPECT_EQ(SpriteOf("Progress/right"), "Image/02");

    // The climb: the bar fills and the buttons, the best score and the help go away at once.
    Post(M::GAME_PROGRESS, {Boxed::Float(0.25f)});
    EXPECT_FLOAT_EQ(Image("Progress/bg/progress")->fillAmount, 0.25f);
    // No frame runs between the post and these checks, so the handler itself must switch the
    // objects off.
    for (const char* hidden : {"StoreButton", "SettingButton", "BestScore", "help", "helptxt"})
        EXPECT_FALSE(Active(hidden)) << hidden;
    // The same value a second time leaves the bar at 0.25 rather than 0.5: the payload is the
    // filled fraction itself, not a step to add.
    Post(M::GAME_PROGRESS, {Boxed::Float(0.25f)});
    EXPECT_FLOAT_EQ(Image("Progress/bg/progress")->fillAmount, 0.25f);
    Post(M::GAME_LEVEL_GOT_ENDING);
    EXPECT_EQ(SpriteOf("Progress/right"), "Image/01");

    // The next level: numbers, an empty bar and the buttons again; the help hint stays gone.
    Post(M::GAME_LEVEL_START, {Boxed::Int(123)});
    EXPECT_EQ(TextOf("Progress/left/Text"), "123");
    EXPECT_EQ(TextOf("Progress/right/Text"), "124");
    EXPECT_FLOAT_EQ(Image("Progress/bg/progress")->fillAmount, 0.0f);
    EXPECT_EQ(SpriteOf("Progress/right"), "Image/02");
    for (const char* back : {"StoreButton", "SettingButton", "BestScore"})
        EXPECT_TRUE(Active(back)) << back;
    EXPECT_FALSE(Active("help"));
    EXPECT_FALSE(Active("helptxt"));

    // The last level number there is, which passing keeps, is its own next.
    Post(M::GAME_LEVEL_START, {Boxed::Int(2147483647)});
    // 2147483647 is the largest 32-bit int, so the usual plus one would overflow; the right-hand
    // number has to repeat the left one instead.
    EXPECT_EQ(TextOf("Progress/right/Text"), "2147483647");
}

TEST_F(UIMainUITest, TheNoticeShowsForCrumblingLevelsOnly) {
    LevelMaker* maker = LevelMaker::Instance();
    ASSERT_TRUE(maker);
    EXPECT_FALSE(Active("Notice"));
    // The message carries just the level number. The type is taken from the level maker, so it
    // must be set before the level start is posted.
    maker->currentLevelInfo.LevelType = 1;
    Post(M::GAME_LEVEL_START, {Boxed::Int(3)});
    EXPECT_FALSE(Active("Notice"));

    maker->currentLevelInfo.LevelType = 2;
    Post(M::GAME_LEVEL_START, {Boxed::Int(4)});
    EXPECT_TRUE(Active("Notice"));
    EXPECT_EQ(TextOf("Notice"), "Careful: the blocks below crumble!");
    // The first showing only activates the object. The "show" trigger is kept for a notice that is
    // already up, as the next level start checks.
    EXPECT_FALSE(Anim("Notice")->IsTriggerSet("show"));
    Settle();
    // The trigger is read straight after the post, before a frame lets the animator consume it;
    // the Settle that follows then proves that it is consumed.
    Post(M::GAME_LEVEL_START, {Boxed::Int(5)});
    EXPECT_TRUE(Anim("Notice")->IsTriggerSet("show"));  // already up: shown once more
    Settle();
    EXPECT_FALSE(Anim("Notice")->IsTriggerSet("show"));

    // Another type keeps the notice as it is; the HUD coming back hides it.
    maker->currentLevelInfo.LevelType = 0;
    Post(M::GAME_LEVEL_START, {Boxed::Int(6)});
    EXPECT_TRUE(Active("Notice"));
    UIManager::Instance().CloseGameUI(MainUI::NAME);
    Show(MainUI::NAME);
    // The level type is still 0 here, so it is the new showing of the HUD that clears the notice,
    // not a level start.
    EXPECT_FALSE(Active("Notice"));
}

TEST_F(UIMainUITest, ScoresCountUpAndHitsPopTheirPoints) {
    Post(M::GAME_SCORE, {Boxed::Int(120), Boxed::Int(0)});  // as a level is prepared
    EXPECT_EQ(TextOf("CurrentScore"), "120");
    // The text takes the posted number at once, with no frame in between. The HUD does no
    // smoothing of its own here, so a jump from 150 to 300 shows as 300 straight away.
    for (int shown : {121, 150, 300}) {  // one frame each while counting up
        Post(M::GAME_SCORE, {Boxed::Int(shown)});
        EXPECT_EQ(TextOf("CurrentScore"), std::to_string(shown));
    }
    Post(M::GAME_BEST_SCORE, {Boxed::Int(42)});
    EXPECT_EQ(TextOf("BestScore"), "best :42");

    // Zero empties the text and leaves the trigger unset, so no "+0" pops up. A positive amount
    // gets a plus sign: 150 becomes "+150".
    Post(M::GAME_GET_SCORE, {Boxed::Int(0)});  // a hit without a grade
    EXPECT_EQ(TextOf("GetScore"), "");
    EXPECT_FALSE(Anim("GetScore")->IsTriggerSet("pop"));
    Post(M::GAME_GET_SCORE, {Boxed::Int(150)});
    EXPECT_EQ(TextOf("GetScore"), "+150");
    EXPECT_TRUE(Anim("GetScore")->IsTriggerSet("pop"));

    // The pop shows the points, then fades them out again.
    RunFor(0.3);
    // Read 0.3 s after the post, when the text must be nearly opaque; the second reading comes at
    // 0.3 + 1.2 = 1.5 s, when it must be nearly invisible.
    EXPECT_GT(Widget("MainUI/GetScore")->GetComponent<engine::Text>()->color.a, 0.9f);
    RunFor(1.2);
    EXPECT_LT(Widget("MainUI/GetScore")->GetComponent<engine::Text>()->color.a, 0.05f);
}

TEST_F(UIMainUITest, ANewBestScorePopsTheScoreAndShowsNewBestForAWhile) {
    engine::Text* banner = Widget("MainUI/CurrentScore/NewBest")->GetComponent<engine::Text>();
    engine::Transform* score = Widget("MainUI/CurrentScore")->transform();
    // The banner is hidden by its colour's alpha, not by being inactive, so some frames run before
    // the first reading.
    RunFor(0.2);
    EXPECT_LT(banner->color.a, 0.05f);
    Post(M::GAME_NEW_RECORD);
    RunFor(0.1);
    EXPECT_GT(score->localScale().x, 1.1f);
    EXPECT_GT(banner->color.a, 0.9f);
    EXPECT_EQ(banner->text, "New best!");
    // By 2.1 s after the record the banner has faded and the score is back at scale 1, so a later
    // pop starts from the same size.
    RunFor(2.0);
    EXPECT_LT(banner->color.a, 0.05f);
    EXPECT_FLOAT_EQ(score->localScale().x, 1.0f);
}

TEST_F(UIMainUITest, GradesShowTheirWordColourAndCombo) {
    const MainUI* hud = static_cast<MainUI*>(UIManager::Instance().GetGameUI(MainUI::NAME));
    // The expected colours are written as bytes over 255. For example 69 / 255 is 0.270588, the
    // red that the HUD's own greatColor field is compared with at the end of this test.
    const engine::Color great{69 / 255.0f, 231 / 255.0f, 32 / 255.0f, 1};
    const engine::Color perfect{4 / 255.0f, 215 / 255.0f, 248 / 255.0f, 1};
    struct Case {
        Payload payload;
        const char* word;
        const char* combo;
        engine::Color shadow;
    };
    // The rows share one HUD and their order matters: the last two expect the "Great" that the
    // third row left. The combo appears as "x4" for 4, and is empty for 1 and 0.
    const Case cases[] = {
        {{Boxed::Int(2), Boxed::Int(1)}, "Perfect", "", perfect},
        {{Boxed::Int(2), Boxed::Int(4)}, "Perfect", "x4", perfect},
        {{Boxed::Int(1), Boxed::Int(0)}, "Great", "", great},
        {{Boxed::Int(3), Boxed::Int(0)}, "Great", "", great},  // unknown grade: only the pop
        {{Boxed::Int(2)}, "Great", "", great},                 // too short: ignored
    };
    for (const Case& c : cases) {
        // No frame runs in this loop, so a trigger from the row before would still be set and make
        // the too-short payload look as if it had popped.
        Anim("Grade")->ResetTrigger("pop");
        Post(M::GAME_GRADE, c.payload);
        const std::string label = std::string(c.word) + " " + std::to_string(c.payload.size());
        EXPECT_EQ(TextOf("Grade"), c.word) << label;
        EXPECT_EQ(TextOf("Grade/Text"), c.combo) << label;
        // The grade's colour is carried by the shadow around the word, so the effect colour is
        // compared and not the text's own colour.
        const engine::Color shadow = Widget("MainUI/Grade")->GetComponent<engine::Shadow>()->effectColor;
        EXPECT_LT(ColorDistance(shadow, c.shadow), 0.01f) << label;
        // The pop depends on the payload's length alone: the unknown grade 3 has two values and
        // still pops, while the single value does not.
        EXPECT_EQ(Anim("Grade")->IsTriggerSet("pop"), c.payload.size() == 2) << label;
    }
    EXPECT_EQ(hud->greatColor, (engine::Color{0.27058825f, 0.90588236f, 0.1254902f, 1}));
    EXPECT_EQ(hud->perfectColor, (engine::Color{0.015686275f, 0.84313726f, 0.972549f, 1}));
}

TEST_F(UIMainUITest, CoinsShowTheStoresBalance) {
    PlayerData* data = PlayerData::Instance();
    // Adding coins changes the stored balance without telling the HUD, so the label keeps "0"
    // until a coin message arrives or the HUD is shown again.
    data->AddCoin(250);
    EXPECT_EQ(TextOf("Gold/Text"), "0");  // shown when the HUD showed
    Post(M::GAME_GET_FREE_COIN, {Boxed::Int(100)});
    EXPECT_EQ(TextOf("Gold/Text"), "250");  // the balance, not the amount
    data->AddCoin(5);
    // No message follows the last five coins. Showing the HUD again is what reads the balance
    // afresh: 250 + 5 = 255.
    UIManager::Instance().CloseGameUI(MainUI::NAME);
    Show(MainUI::NAME);
    EXPECT_EQ(TextOf("Gold/Text"), "255");
}

TEST_F(UIMainUITest, MessagesNothingPostsAndShortPayloadsChangeNothing) {
    // Level 2 and score 10 go in first, so a handler that wrongly wrote a zero or a default for
    // these would change the snapshot.
    Post(M::GAME_LEVEL_START, {Boxed::Int(2)});
    Post(M::GAME_SCORE, {Boxed::Int(10)});
    const char* texts[] = {
        "Progress/left/Text", "Progress/right/Text", "CurrentScore", "BestScore", "Grade", "GetScore",
        "Gold/Text"};
    const char* objects[] = {"StoreButton", "SettingButton", "BestScore", "help",
                             "helptxt",     "Notice",        "finger"};
    // Flattens the seven texts, seven active flags, the bar's fill and the badge's sprite into
    // sixteen strings, so one comparison covers them all and a failure prints the entry that
    // differs.
    auto snapshot = [&] {
        std::vector<std::string> s;
        for (const char* t : texts)
            s.push_back(TextOf(t));
        for (const char* o : objects)
            s.push_back(Active(o) ? "on" : "off");
        s.push_back(std::to_string(Image("Progress/bg/progress")->fillAmount));
        s.push_back(SpriteOf("Progress/right"));
        return s;
    };
    const std::vector<std::string> before = snapshot();
    for (uint32_t id : {M::GAME_STATE_CHANGED, M::GAME_LEVEL_PASSED, M::GAME_LEVEL_FAILED, M::GAME_TOUCH_MOVE,
                        M::GAME_COIN})
        Post(id, {Boxed::Int(1), Boxed::Float(100), Boxed::Float(100)});
    // These messages do have an effect elsewhere in the tests when they carry values. Posted
    // empty, their handlers must notice the missing values before reading one.
    for (uint32_t id : {M::GAME_PROGRESS, M::GAME_LEVEL_START, M::GAME_BEST_SCORE, M::GAME_SCORE,
                        M::GAME_GET_SCORE, M::GAME_GET_FREE_COIN})
        Post(id);
    EXPECT_EQ(snapshot(), before);

    // The finger indicator follows a touch handed to the screen, though nothing subscribes it.
    UIBase* hud = UIManager::Instance().GetGameUI(MainUI::NAME);
    // Calls the handler directly, past the message centre. The first value shows the finger when
    // it is 1 and hides it when it is 0; the two floats are the position in screen pixels.
    hud->NotificationHandle(M::GAME_TOUCH_MOVE, {Boxed::Int(1), Boxed::Float(100), Boxed::Float(200)});
    EXPECT_TRUE(Active("finger"));
    Frame();
    const glm::vec2 at = ScreenRect(Widget("MainUI/finger")).center();
    EXPECT_NEAR(at.x, 100, 0.5f);
    EXPECT_NEAR(at.y, 200, 0.5f);
    hud->NotificationHandle(M::GAME_TOUCH_MOVE, {Boxed::Int(0), Boxed::Float(1), Boxed::Float(1)});
    EXPECT_FALSE(Active("finger"));
}

TEST_F(UIMainUITest, OnlyItsButtonsTakeAPressSoTheRestReachesTheGame) {
    // The level start, grade and points put text into the decorations before the rays are cast,
    // and no progress is posted because that would hide the help and the best score.
    Post(M::GAME_LEVEL_START, {Boxed::Int(1)});
    Post(M::GAME_GRADE, {Boxed::Int(2), Boxed::Int(3)});
    Post(M::GAME_GET_SCORE, {Boxed::Int(180)});
    Frame();
    for (const char* decor :
         {"CurrentScore", "BestScore", "Progress", "Gold", "Grade", "GetScore", "helptxt", "help"}) {
        // An empty hit list means the UI claims nothing at that point. A decoration that became a
        // raycast target would swallow the press that the game needs for the bird.
        EXPECT_TRUE(ui().RaycastAll(Centre(Widget(std::string("MainUI/") + decor))).empty()) << decor;
    }
    EXPECT_TRUE(ui().RaycastAll({270, 480}).empty());
    for (const char* button : {"StoreButton", "SettingButton"}) {
        const std::vector<engine::RaycastResult> hits =
            ui().RaycastAll(Centre(Widget(std::string("MainUI/") + button)));
        ASSERT_FALSE(hits.empty()) << button;
        // The front hit must be the object with the button's own name, so a child that took the
        // ray in front of it would fail here.
        EXPECT_EQ(hits.front().gameObject->name(), button);
    }
}

TEST_F(UIMainUITest, TheButtonsLeaveTheHudForTheirScreens) {
    Post(M::GAME_LEVEL_START, {Boxed::Int(1)});
    Tap(Centre(Widget("MainUI/SettingButton")));
    EXPECT_TRUE(Showing("SettingUI"));
    EXPECT_FALSE(Showing(MainUI::NAME));
    EXPECT_EQ(Analytics(), std::vector<std::string>{"Setting_Click"});

    UIManager::Instance().CloseGameUI("SettingUI");
    Show(MainUI::NAME);
    RunFor(0.5);  // the button's rest after the last tap
    Tap(Centre(Widget("MainUI/StoreButton")));
    EXPECT_FALSE(Showing(MainUI::NAME));
    EXPECT_EQ(Analytics().back(), "Shop_Click_Open");
    // The skin screen is expected to be open exactly when its class is registered, so the check
    // holds whether or not the test program links that screen.
    EXPECT_EQ(UIManager::Instance().IsUIOpened("SkinUI"), UIManager_GetUIClass::IsRegistered("SkinUI"));
}

// ---- The newcomer's hints ----

class UIMainUIHintTest : public UIMainUITest {
protected:
    void SetUp() override {
        UIMainUITest::SetUp();
        // The hooks read the fixture's fields anew at each call. A test therefore changes a field,
        // runs a frame, and the HUD sees the new value.
        ScreenHooks::playerState = [this] { return state; };
        ScreenHooks::birdOnScreen = [this] { return bird; };
        ScreenHooks::chestOnScreen = [this] { return chest; };
    }
    engine::Rect ScreenRectOf(const std::string& path) {
        return engine::RectTransformUtility::ScreenRect(
            *Widget("MainUI/" + path)->GetComponent<engine::RectTransform>());
    }

    // The starting state is one in which the peck hint stays hidden, so a test has to move the
    // state on before it can expect that hint.
    std::optional<BallState> state = BallState::BallState_Start;
    // An empty position means that there is no point on the screen to place a hint at. Heights
    // grow upwards, so 430 is a little below the middle of 960.
    std::optional<glm::vec2> bird = glm::vec2(270, 430);  // screen pixels (540 x 960)
    std::optional<glm::vec2> chest = glm::vec2(250, 480);
};

TEST_F(UIMainUIHintTest, TapToPeckStandsAboveTheFlyingBirdUntilTheFirstPeck) {
    Frame();
    EXPECT_FALSE(Active("PeckHint"));  // hanging: not yet
    state = BallState::BallState_Run;
    Frame();
    ASSERT_TRUE(Active("PeckHint"));
    EXPECT_EQ(TextOf("PeckHint"), "Tap to peck!");
    engine::Rect r = ScreenRectOf("PeckHint");
    EXPECT_NEAR(r.center().x, 270, 1);
    EXPECT_GT(r.yMin(), 430);  // above the bird, close to it
    // Together with the line before, this puts the hint's lower edge between 430 and 510: clear of
    // the bird, yet at most 80 pixels away.
    EXPECT_LT(r.yMin(), 430 + 80);
    // At 958 the bird is 2 pixels below the top edge, so the normal place above it would be off
    // the screen and the hint has to be held back to 960.
    bird = glm::vec2(270, 958);  // the bird at the top edge: the hint stays whole on the screen
    Frame();
    EXPECT_LE(ScreenRectOf("PeckHint").yMax(), 960);
    bird = std::nullopt;  // behind the camera
    Frame();
    EXPECT_FALSE(Active("PeckHint"));

    // The first peck is remembered in the store: no hint in any later flight.
    bird = glm::vec2(270, 430);
    // The hint is brought back first, so that its absence after the peck is recorded can come from
    // the record and not from the missing bird position.
    Frame();
    EXPECT_TRUE(Active("PeckHint"));
    PlayerData::Instance()->RecordPeckLearned();
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt("key_PeckLearned"), 1);
    Frame();
    EXPECT_FALSE(Active("PeckHint"));
}

TEST_F(UIMainUIHintTest, TapToOpenStandsOverTheWaitingChestOnly) {
    state = BallState::BallState_GetBonus;
    Frame();
    ASSERT_TRUE(Active("OpenHint"));
    EXPECT_EQ(TextOf("OpenHint"), "Tap to open");
    EXPECT_FALSE(Active("PeckHint"));
    const engine::Rect r = ScreenRectOf("OpenHint");
    EXPECT_NEAR(r.center().x, 250, 1);
    EXPECT_GT(r.yMin(), 480);
    // The chest's position is unchanged here; the state alone takes the hint away.
    state = BallState::BallState_ShowBonusCoin;  // touched
    Frame();
    EXPECT_FALSE(Active("OpenHint"));
    // Leaving the HUD takes the hints with it.
    state = BallState::BallState_GetBonus;
    Frame();
    UIManager::Instance().CloseGameUI(MainUI::NAME);
    // Checked with no frame after the close. The hint's own active flag must go off, not just that
    // of the view above it, or it would reappear stale with the HUD.
    EXPECT_FALSE(Active("OpenHint"));
}

TEST_F(UIMainUIHintTest, ThePayoutCountsUpBesideThePurseWithTheChestsCoins) {
    // A coin picked up in flight is no payout.
    state = BallState::BallState_Run;
    // This is the same message that starts a payout below. The player's state at that moment
    // decides whether the count appears.
    Post(M::GAME_GET_FREE_COIN, {Boxed::Int(1)});
    RunFor(0.5);
    EXPECT_FALSE(Active("Payout"));

    state = BallState::BallState_ShowBonusCoin;
    Post(M::GAME_GET_FREE_COIN, {Boxed::Int(3)});
    Frame();
    EXPECT_FALSE(Active("Payout"));  // the first coin comes out after 0.2 s
    // Records a text only when it differs from the last one recorded, so many frames of "+1" give
    // one entry, while a skipped or repeated number would break the expected list.
    std::vector<std::string> shown;
    for (int i = 0; i < 60; ++i) {
        Frame();
        if (Active("Payout") && (shown.empty() || shown.back() != TextOf("Payout")))
            shown.push_back(TextOf("Payout"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"+1", "+2", "+3"}));
    // Beside the purse, on its left.
    const engine::Rect payout = ScreenRectOf("Payout"), purse = ScreenRectOf("Gold");
    EXPECT_LE(payout.xMax(), purse.xMin());
    // This and the next check require the two rectangles to overlap in height, which together with
    // the left-of check means side by side rather than diagonal.
    EXPECT_LT(payout.yMin(), purse.yMax());
    EXPECT_GT(payout.yMax(), purse.yMin());
    RunFor(1.2);
    EXPECT_FALSE(Active("Payout"));  // gone before the next level

    // A level start ends a count still running.
    Post(M::GAME_GET_FREE_COIN, {Boxed::Int(10)});
    // Half a second is past the first coin at 0.2 s but too early for ten coins to finish, so the
    // level start interrupts a live count. The player's state still says that coins are coming
    // out.
    RunFor(0.5);
    EXPECT_TRUE(Active("Payout"));
    Post(M::GAME_LEVEL_START, {Boxed::Int(2)});
    Frame();
    EXPECT_FALSE(Active("Payout"));
}

TEST_F(UIMainUITest, TheDebugPanelJumpsToALevelAndRebuildsTheCurrentOne) {
    Widget("MainUI/Debug")->SetActive(true);
    engine::InputField* field = Widget("MainUI/Debug/levelid")->GetComponent<engine::InputField>();
    PlayerData* data = PlayerData::Instance();
    ASSERT_EQ(data->CurrentEnterLv(), 1);
    struct Case {
        const char* typed;
        int level;
        const char* logged;  // the start of an error line, or "" for none
    };
    // The rows build on one another: bad input keeps the level of the row before, so "abc" and
    // "250" stay at 7 and the empty text stays at 12. Spaces around a number are accepted, but
    // "2x" is refused as a whole rather than read as 2.
    const Case cases[] = {{"7", 7, ""},     {"abc", 7, "fatal error "}, {"250", 7, "no level idex 250"},
                          {" 12 ", 12, ""}, {"", 12, "fatal error "},   {"2x", 12, "fatal error "}};
    for (const Case& c : cases) {
        logs.clear();
        game.clear();
        field->SetText(c.typed);
        static_cast<MainUI*>(UIManager::Instance().GetGameUI(MainUI::NAME))->OnSwitchLevel();
        EXPECT_EQ(data->CurrentEnterLv(), c.level) << c.typed;
        // The current level is prepared again even when the input is refused, so a bad entry
        // rebuilds the level instead of doing nothing.
        EXPECT_EQ(game, std::vector<std::string>{"prepare " + std::to_string(c.level)}) << c.typed;
        bool logged = false;
        // The test of *c.logged is needed because any message starts with the empty string;
        // without it, an error line would count as a match for a row that names none.
        for (const auto& [type, message] : logs)
            logged = logged || (type == engine::LogType::Error && *c.logged && message.starts_with(c.logged));
        EXPECT_EQ(logged, *c.logged != 0) << c.typed;
    }
}

TEST_F(UIMainUITest, TheDebugPanelSwapsTheBackgroundOnlyForAGoodNumber) {
    GameData* data = GameData::Instance();
    engine::GameObject* bgRoot = world.CreateObject("BGRoot");
    data->BGRoot = engine::Ref<engine::GameObject>(bgRoot);
    // Two backgrounds make 0 and 1 the valid numbers, which is why 2 is tried below as the first
    // one past the end.
    data->BGPrefabs = {TemplateRef("Prefabs/Level/BG/Meadow"), TemplateRef("Prefabs/Level/BG/Peaks")};
    engine::InputField* field = Widget("MainUI/Debug/bgid")->GetComponent<engine::InputField>();
    MainUI* hud = static_cast<MainUI*>(UIManager::Instance().GetGameUI(MainUI::NAME));
    auto backgrounds = [&] {
        Frame();  // the old one leaves at the end of the frame
        std::vector<std::string> names;
        for (engine::Transform* child : bgRoot->transform()->children())
            names.push_back(child->gameObject()->name());
        return names;
    };

    field->SetText("1");  // an empty root still gets its background
    hud->OnSwitchBG();
    EXPECT_EQ(backgrounds(), std::vector<std::string>{"Peaks(Clone)"});
    field->SetText("0");
    hud->OnSwitchBG();
    EXPECT_EQ(backgrounds(), std::vector<std::string>{"Meadow(Clone)"});
    // One number below the range, one equal to the count and one that is no number. All three keep
    // the Meadow background and log exactly one line.
    for (const char* bad : {"-1", "2", "x"}) {
        logs.clear();
        field->SetText(bad);
        hud->OnSwitchBG();
        EXPECT_EQ(backgrounds(), std::vector<std::string>{"Meadow(Clone)"}) << bad;
        EXPECT_EQ(logs.size(), 1u) << bad;
    }
}

// The whole game: the HUD as start-up leaves it.
class UIMainUIGameTest : public GameTest {};

TEST_F(UIMainUIGameTest, ShowsTheSavedLevelBestScoreAndCoinsAfterStartUp) {
    // Nothing is posted by this test: start-up alone must carry the saved values to the HUD. Level
    // 12 gives 13 as the next, and the current score starts at 0 whatever the best is.
    Start("phone", R"({"unlockLevel": 12, "BestScore": 640, "Coin": 75})");
    engine::GameObject* view = UIManager::Instance().GetView(MainUI::NAME);
    ASSERT_TRUE(view);
    auto text = [&](const char* path) {
        return view->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(text("Progress/left/Text"), "12");
    EXPECT_EQ(text("Progress/right/Text"), "13");
    EXPECT_EQ(text("BestScore"), "best :640");
    EXPECT_EQ(text("CurrentScore"), "0");
    EXPECT_EQ(text("Gold/Text"), "75");
}

TEST(UIMainUIScreenshot, TheHudOverALevelIsReadableAtBothPhoneSizes) {
    const std::vector<std::string> paths = {
        "MainUI/CurrentScore",  "MainUI/BestScore",     "MainUI/Gold",   "MainUI/StoreButton",
        "MainUI/SettingButton", "MainUI/Progress/left", "MainUI/helptxt"};
    for (int scale : {1, 2}) {
        // The frame count stays at 30 for both sizes, 540 x 960 and 1080 x 1920, so the two shots
        // differ in resolution and not in time.
        const Rendered shot =
            Render(MainUI::NAME, paths, "hud-main-" + std::to_string(scale), 30, 540 * scale, 960 * scale);
        ASSERT_TRUE(shot.image);
        // The score's white digit with its dark outline, centred in its box.
        const engine::Rect score = shot.RectOf("MainUI/CurrentScore");
        int white = 0, dark = 0;
        for (float y = score.yMin(); y < score.yMax(); ++y)
            for (float x = score.center().x - 30 * scale; x < score.center().x + 30 * scale; ++x) {
                const engine::Color c = shot.At({x, y});
                white += c.r > 0.92f && c.g > 0.92f && c.b > 0.92f;
                dark += c.r + c.g + c.b < 1.0f;
            }
        // Pixel counts grow with the area, hence the square of the scale: at least 500 white
        // pixels are asked for at scale 1 and 2000 at scale 2.
        EXPECT_GT(white, 500 * scale * scale);
        EXPECT_GT(dark, 100 * scale * scale);
        // The store button is orange, the settings button blue, the level badge blue with white digits.
        const engine::Color store =
            shot.At(shot.RectOf("MainUI/StoreButton").center() + glm::vec2(-30, -30) * float(scale));
        const engine::Color setting =
            shot.At(shot.RectOf("MainUI/SettingButton").center() + glm::vec2(-30, -30) * float(scale));
        EXPECT_GT(store.r, 0.85f);
        EXPECT_LT(store.b, 0.3f);
        EXPECT_GT(setting.b, 0.7f);
        EXPECT_LT(setting.r, 0.35f);
        // Nothing of the HUD lies on top of another part of it.
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t j = i + 1; j < paths.size(); ++j)
                EXPECT_FALSE(Overlap(shot.RectOf(paths[i]), shot.RectOf(paths[j])))
                    << paths[i] << " " << paths[j];
    }
}

TEST(UIMainUIScreenshot, AClimbShowsTheGradeThePointsAndTheBar) {
    const std::vector<std::string> paths = {"MainUI/Grade",        "MainUI/Grade/Text", "MainUI/GetScore",
                                            "MainUI/CurrentScore", "MainUI/Notice",     "MainUI/Progress/bg",
                                            "MainUI/Gold",         "MainUI/Progress"};
    // The callback gets the frame number and posts on frames 2 and 8. With 24 frames in all, the
    // picture is taken about 16 frames after the grade and points, while their pops are still
    // visible.
    const Rendered shot = Render(MainUI::NAME, paths, "hud-main-climb", 24, 540, 960, [](int frame) {
        auto post = [](uint32_t id, Payload p) { MessageCenter::Instance().SendNotification(id, p); };
        if (frame == 2) {
            LevelMaker::Instance()->currentLevelInfo.LevelType = 2;  // with the notice
            post(M::GAME_LEVEL_START, {Boxed::Int(7)});
            post(M::GAME_BEST_SCORE, {Boxed::Int(1500)});
            post(M::GAME_SCORE, {Boxed::Int(1240), Boxed::Int(0)});
            // Posted after the level start, which empties the bar; the other way round the 0.4
            // would be lost.
            post(M::GAME_PROGRESS, {Boxed::Float(0.4f)});
        }
        if (frame == 8) {
            post(M::GAME_GRADE, {Boxed::Int(2), Boxed::Int(3)});
            post(M::GAME_GET_SCORE, {Boxed::Int(540)});
        }
    });
    ASSERT_TRUE(shot.image);
    // "Perfect" in white with its blue outline, "x3" in gold under it, "+540" in white.
    auto count = [&](const std::string& path, auto&& wanted) {
        const engine::Rect r = shot.RectOf(path);
        // Adds one for each pixel in the widget's box that passes the test, so the limits below
        // are areas in pixels at 540 x 960.
        int n = 0;
        for (float y = r.yMin(); y < r.yMax(); ++y)
            for (float x = r.xMin(); x < r.xMax(); ++x)
                n += wanted(shot.At({x, y}));
        return n;
    };
    EXPECT_GT(
        count("MainUI/Grade", [](engine::Color c) { return c.r > 0.92f && c.g > 0.92f && c.b > 0.92f; }),
        1500);
    EXPECT_GT(count("MainUI/Grade", [](engine::Color c) { return c.r < 0.3f && c.g > 0.6f && c.b > 0.8f; }),
              300);
    EXPECT_GT(
        count("MainUI/Grade/Text", [](engine::Color c) { return c.r > 0.9f && c.g > 0.8f && c.b < 0.65f; }),
        150);
    EXPECT_GT(
        count("MainUI/GetScore", [](engine::Color c) { return c.r > 0.92f && c.g > 0.92f && c.b > 0.92f; }),
        500);
    // Stops at the first five paths. The bar's background is a child of Progress and lies over it
    // by design, so comparing those two would fail.
    for (size_t i = 0; i < 5; ++i)
        for (size_t j = i + 1; j < 5; ++j)
            EXPECT_FALSE(Overlap(shot.RectOf(paths[i]), shot.RectOf(paths[j])))
                << paths[i] << " " << paths[j];
    // The bar is green for its first 40 % and dark after.
    const engine::Rect bar = shot.RectOf("MainUI/Progress/bg");
    // A quarter of the way along lies inside the 40 % that is filled, and 0.7 lies well outside
    // it, so neither sample is close to the edge of the fill.
    const engine::Color filled = shot.At({bar.xMin() + bar.width * 0.25f, bar.center().y});
    const engine::Color empty = shot.At({bar.xMin() + bar.width * 0.7f, bar.center().y});
    EXPECT_GT(filled.g, 0.6f);
    EXPECT_LT(filled.r, 0.6f);
    EXPECT_LT(empty.g, 0.5f);
}

}  // namespace
}  // namespace peckish::test
