// The game controller's outcome rules: a passed or failed level, the coin-pickup streak, the
// new-record notice, the rewarded-video rewards and the backgrounds; and a start-up that a damaged
// config table stops.

#include <algorithm>

#include "engine/scene/Transform.h"
#include "game/ads/GameADManager.h"
#include "game/core/GameData.h"
#include "game/player/PlayerControll.h"
#include "game/progress/PlayerData.h"
#include "tests/game/GameManagerTestSupport.h"

namespace peckish::test {
namespace {

class GameOutcomeTest : public GameTest {
protected:
    static GameData* Data() { return GameData::Instance(); }
    static PlayerData* Player() { return PlayerData::Instance(); }
    // The backgrounds under BGRoot that are not on their way out.
    static std::vector<engine::GameObject*> Backgrounds() {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : Data()->BGRoot->transform()->children()) {
            // A destroyed object stays among its parent's children until the end of the frame, so
            // without this check a replaced background would be counted together with its
            // successor.
            if (!child->gameObject()->destroyPending()) out.push_back(child->gameObject());
        }
        return out;
    }
};

TEST_F(GameOutcomeTest, PassingLevelsAdvancesTheSavedLevelWithAnInterstitialAfterEveryFifth) {
    // Starting at level 4 puts the multiple of five in the middle of the steps, so the passes
    // before and after it show that nothing happens off the mark.
    Start("phone", R"({"unlockLevel": 4})");
    struct Step {
        int passed;
        size_t interstitials;
    };
    for (const Step& step : {Step{4, 0}, Step{5, 1}, Step{6, 0}}) {
        // The trace only grows. Remembering its size limits the checks to what this pass adds.
        const size_t from = TraceSize();
        const int bg = Game()->CurrentBGID();
        Game()->OnLevelPassed();
        EXPECT_EQ(TraceOf("analytics", "name", "Finishgame0_" + std::to_string(step.passed), from).size(),
                  1u);
        EXPECT_EQ(Interstitials("success", from), step.interstitials) << step.passed;
        // The background changes with the interstitial only.
        EXPECT_EQ(Game()->CurrentBGID() != bg, step.passed == 5) << step.passed;
        // Passing level n makes n + 1 the current level, and the new value is in the preference
        // store at once, without waiting for a pause or an exit.
        EXPECT_EQ(Player()->CurrentEnterLv(), step.passed + 1);
        EXPECT_EQ(engine::PreferenceStore::Default().GetInt("_currentEnterLv"), step.passed + 1);
        Frame();
    }
}

TEST_F(GameOutcomeTest, EachFailureRequestsAnInterstitialPlaysDefeatAndOpensTheFailScreen) {
    Start();
    for (int i = 1; i <= 2; ++i) {
        const size_t from = TraceSize();
        Game()->OnLevelFailed();
        EXPECT_EQ(TraceOf("analytics", "name", "Failgame_1", from).size(), 1u);
        EXPECT_EQ(Interstitials("failed", from), 1u);
        EXPECT_EQ(Sounds(from), std::vector<std::string>({"defeat"}));
        EXPECT_TRUE(UIManager::Instance().IsTheUIShowing("FailUI"));
        EXPECT_EQ(Player()->CurrentEnterLv(), 1);
        // The screen is closed so that the second round proves a failure opens it again, instead
        // of finding it still showing from the first.
        UIManager::Instance().CloseGameUI("FailUI");
        RunFor(1);
    }
}

TEST_F(GameOutcomeTest, ABirdThatFallsToTheFloorRunsTheFailRulesOnce) {
    Start();
    RunFor(0.5);
    const size_t from = TraceSize();
    // The drag is spread over several frames, so the game sees a press, a held movement and a
    // release as separate touch states.
    Queue(engine::InputEvent::Type::Press, 270, 480);
    Frame();
    Queue(engine::InputEvent::Type::Move, 270, 380);
    Frame();
    Queue(engine::InputEvent::Type::Move, 270, 300);
    RunFor(0.3);
    Queue(engine::InputEvent::Type::Release, 270, 300);
    RunFor(8);  // up, and down past the start without a peck
    EXPECT_EQ(TraceOf("analytics", "name", "Failgame_1", from).size(), 1u);
    EXPECT_EQ(Interstitials("failed", from), 1u);
    const std::vector<std::string> sounds = Sounds(from);
    // The flight may play other sounds too, so only the defeat sound is counted. The bird stays
    // down for many frames, and one fall must still count as a single failure.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "defeat"), 1);
    EXPECT_TRUE(UIManager::Instance().IsTheUIShowing("FailUI"));
    EXPECT_EQ(Player()->CurrentEnterLv(), 1);
}

TEST_F(GameOutcomeTest, QuickCoinPickupsRaiseTheStreakSoundUntilAPause) {
    Start();
    RunFor(1.5);  // the first second after start-up is over
    size_t from = TraceSize();
    // The sound number is the streak after the pickup: it rests at 1, so the first coin plays
    // CollectItem2 and the fifth CollectItem6. Gaps of 0.5 seconds keep the streak going, while
    // the 1.1 seconds after the loop end it.
    for (int i = 0; i < 5; ++i) {
        Game()->OnGetCoinInGame();
        RunFor(0.5);
    }
    EXPECT_EQ(Sounds(from), std::vector<std::string>({"CollectItem2", "CollectItem3", "CollectItem4",
                                                      "CollectItem5", "CollectItem6"}));
    RunFor(1.1);
    from = TraceSize();
    for (int i = 0; i < 9; ++i) {
        Game()->OnGetCoinInGame();  // the streak stops at GameData.MAX_CONTINOUS_NUM
        Frame();
    }
    std::vector<std::string> sounds = Sounds(from);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "CollectItem2");
    // Nine quick coins give 2, 3, 4, 5, 6, 7, 8, 8, 8: the seventh reaches the limit and the last
    // two repeat it, so CollectItem8 is heard three times.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CollectItem8"), 3);
    // A coin reaches the controller through the level's hook; passing a level restarts the streak.
    ASSERT_TRUE(LevelHooks::OnGetCoinInGame);
    LevelHooks::OnGetCoinInGame();
    Game()->OnLevelPassed();
    // The streak restarts at 1, not 0, which is why the first coin of a new streak plays sound 2.
    EXPECT_EQ(Game()->GetContinousCollectNum(), 1);
}

TEST_F(GameOutcomeTest, TheNewRecordNoticeGoesOutOncePerLevel) {
    Start();
    const size_t from = TraceSize();
    Game()->OnBestScore();
    Game()->OnBestScore();
    EXPECT_EQ(Posts("GAME_NEW_RECORD", from).size(), 1u);
    EXPECT_TRUE(Game()->IsBestScore());
    // The notice is held back by a flag until this reset. The trace mark is not moved, so the
    // count below includes the earlier notice and goes from 1 to 2.
    Game()->ResetBestScore();
    Game()->OnBestScore();
    EXPECT_EQ(Posts("GAME_NEW_RECORD", from).size(), 2u);
}

TEST_F(GameOutcomeTest, RewardedVideosGrantFreeCoinsOrContinueAndNothingElse) {
    Start("phone", R"({"unlockLevel": 7, "Coin": 20})");
    // The reward can be claimed repeatedly: the balance goes 120, 220, 320, and each claim is
    // saved to the store immediately and posted with the amount gained.
    for (int claim = 1; claim <= 3; ++claim) {
        const size_t from = TraceSize();
        GameADManager::eventAwardVideoCallBack.Raise("free");
        EXPECT_EQ(Player()->GetCoin(), 20 + 100 * claim);
        EXPECT_EQ(engine::PreferenceStore::Default().GetInt("Coin"), 20 + 100 * claim);
        EXPECT_EQ(Posts("GAME_GET_FREE_COIN", from),
                  std::vector<nlohmann::json>({nlohmann::json::array({100})}));
        EXPECT_EQ(TraceOf("analytics", "name", "Rewarded_freecoin_get", from).size(), 1u);
    }
    EXPECT_TRUE(engine::PreferenceStore::Default().HasKey("LastFreeCoinTime"));

    PlayerControll* player = Game()->CurrentSkinGo()->GetComponent<PlayerControll>();
    // A continued run must keep its score while the level is built again, so the score is set to a
    // value that a fresh run would not have.
    player->currentScore = 720;
    size_t from = TraceSize();
    GameADManager::eventAwardVideoCallBack.Raise("cut");
    EXPECT_EQ(TraceOf("analytics", "name", "Entergame0_7", from).size(), 1u);  // the level is built again
    EXPECT_EQ(player->currentScore, 720);
    EXPECT_EQ(Player()->CurrentEnterLv(), 7);

    from = TraceSize();
    // The reward name must match exactly. A capital letter or a trailing space is enough for the
    // callback to do nothing, not even leave an entry in the trace.
    for (const char* other : {"", "Free", "cut ", "coins"})
        GameADManager::eventAwardVideoCallBack.Raise(other);
    EXPECT_EQ(TraceSize(), from);
    EXPECT_EQ(Player()->GetCoin(), 320);
}

TEST_F(GameOutcomeTest, BackgroundsShowOnHighDevicesOnlyAndAChangeNeverRepeats) {
    Start("phone");
    ASSERT_EQ(Data()->BGPrefabs.size(), 2u);
    ASSERT_EQ(Backgrounds().size(), 1u);
    // With two backgrounds the valid ids are 0 and 1, so 2 is the first one past the end. The same
    // object must still be showing, not a new copy of it.
    for (int id : {-1, 2, 99}) {  // ids outside the list change nothing
        engine::GameObject* shown = Backgrounds().front();
        Game()->SwitchBG(id);
        EXPECT_EQ(Backgrounds(), std::vector<engine::GameObject*>({shown})) << id;
    }
    // With three, each change picks one of the other two.
    Data()->BGPrefabs.push_back(engine::AssetRef<engine::Template>("Prefabs/Level/BG/Meadow"));
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        const int old = Game()->CurrentBGID();
        // Only a pass of every fifth level changes the background, so the level is set back to 5
        // before each round.
        Player()->DebugSwithLevel(5);
        Game()->OnLevelPassed();
        const int now = Game()->CurrentBGID();
        EXPECT_NE(now, old);
        ASSERT_GE(now, 0);
        ASSERT_LT(now, 3);
        seen.push_back(now);
        // The old background leaves at the end of the frame. After that exactly one may remain,
        // and its name must belong to the prefab that the current id points to.
        Frame();
        ASSERT_EQ(Backgrounds().size(), 1u);
        EXPECT_EQ(Backgrounds().front()->name(),
                  Data()->BGPrefabs[static_cast<size_t>(now)]->root()->name() + "(Clone)");
    }
    // The background added above has index 2. It must come up at least once, which shows that the
    // choice covers the list as it is now and not as it was at start-up.
    EXPECT_GT(std::count(seen.begin(), seen.end(), 2), 0);

    // A middle device never shows one, at start-up or after a pass.
    EndRun();
    Start("phone-mid", R"({"unlockLevel": 5})");
    EXPECT_TRUE(Backgrounds().empty());
    Game()->OnLevelPassed();
    // Neither a change that is due after level 5 nor a direct request with a valid id brings up a
    // background on this device class.
    Game()->SwitchBG(0);
    Frame();
    EXPECT_TRUE(Backgrounds().empty());
}

TEST_F(GameOutcomeTest, NoOrOneBackgroundKeepsTheIdAtZero) {
    for (size_t count : {0u, 1u}) {
        Load("phone", R"({"unlockLevel": 5})");
        // The list is cut between loading and the first frame, because start-up picks its
        // background from it during that frame.
        Data()->BGPrefabs.resize(count);
        Frame();
        EXPECT_EQ(Game()->CurrentBGID(), 0);
        EXPECT_EQ(Backgrounds().size(), count);
        // With no other background to pick, the change has to leave the id at 0; looking for a
        // different one must not loop or index past the list.
        Game()->OnLevelPassed();  // a background change is due after level 5
        Frame();
        EXPECT_EQ(Game()->CurrentBGID(), 0);
        EXPECT_EQ(Backgrounds().size(), count);
        EXPECT_EQ(Player()->CurrentEnterLv(), 6);
    }
}

TEST_F(GameOutcomeTest, ADamagedConfigTableStopsStartUpAndTouchesNothingSaved) {
    struct Case {
        const char* table;
        bool missing;
    };
    // The first table is present but unreadable and the second is absent. Both must end in the
    // same stopped state, with the table named in the error.
    for (const Case& c : {Case{"SkinConfigData", false}, Case{"LevelIndexData", true}}) {
        const std::string file = std::string("Config/") + c.table + ".bytes";
        if (c.missing) {
            content.Remove(file);
        } else {
            content.Write(file, "not a table");
        }
        // The log is emptied for each case so that a message from the first cannot satisfy the
        // check in the second.
        logs.clear();
        const size_t from = TraceSize();
        Start("phone", R"({"Coin": 55, "unlockLevel": 9})");
        RunFor(1);
        world->SetApplicationPaused(true);  // a pause would run the bulk save
        world->SetApplicationPaused(false);
        EXPECT_NE(Game()->StartUpError().find(std::string("Config/") + c.table), std::string::npos)
            << Game()->StartUpError();
        EXPECT_TRUE(Logged(engine::LogType::Error, std::string("start-up stopped: Config/") + c.table));
        EXPECT_EQ(engine::Application::exitCode(), 1);
        EXPECT_EQ(Game()->CurrentSkinGo(), nullptr);
        EXPECT_TRUE(TraceOf("ad", "", nullptr, from).empty());
        engine::PreferenceStore& store = engine::PreferenceStore::Default();
        // None of these keys was in the starting preferences, so finding one would mean that the
        // stopped start-up, or the save on pause, had written to the store.
        for (const char* key : {"First_Open", "LastFreeCoinTime", "Skin", "_currentEnterLv"})
            EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt("Coin"), 55);
        EXPECT_EQ(store.GetInt("unlockLevel"), 9);
        EndRun();
        // The table is restored from the shipped content, or the second case would run with two
        // damaged tables. Removing first clears the unreadable copy that the first case wrote.
        content.Remove(file);
        content.Copy(std::string(PECKISH_CONTENT_ROOT) + "/" + file, file);
    }
}

}  // namespace
}  // namespace peckish::test
