// The game controller: start-up, the device class, the frame loop (touches, the idle interstitial,
// the back key) and the player object it creates.

#include "engine/render/QualitySettings.h"
#include "engine/scene/Transform.h"
#include "game/core/GameData.h"
#include "game/player/PlayerControll.h"
#include "game/progress/CollectStatusJson.h"
#include "game/progress/PlayerData.h"
#include "tests/game/GameManagerTestSupport.h"

namespace peckish::test {
namespace {

using engine::InputEvent;
using engine::platform::DeviceProfile;

// Runs the whole game headless on its main scene and judges the controller by what it leaves
// behind: trace lines, collected log messages, stored preferences and the live player object. A
// test seeds the store and picks a device through Load or Start, queues input, then advances
// frames, in which the services and the world move on together. Load ends the previous run first
// but keeps the data folder, so a second Start in one test is a second launch on the same store.
// Tests interested in one stretch of the trace note its size beforehand and read from there.
class GameManagerTest : public GameTest {};

TEST_F(GameManagerTest, DeviceClassFollowsProcessorAndMemory) {
    struct Case {
        int mhz, mb, expected;
    };
    // Below 1200 MHz the class is 1 however much memory there is. Class 3 needs both more than
    // 2000 MHz and at least 4096 MB: 2001 MHz with 4095 MB gives 2, and so does 2000 MHz with 8192
    // MB.
    const Case cases[] = {{1100, 16384, 1}, {1199, 8192, 1}, {1200, 1024, 2}, {1800, 6144, 2},
                          {2001, 4096, 3},  {2001, 4095, 2}, {2000, 8192, 2}};
    // No frame has run after Load, so the direct calls below are judged apart from start-up; each
    // call has to follow the profile set just before it.
    Load();
    for (const Case& c : cases) {
        DeviceProfile profile = DeviceProfile::Default();
        profile.processorFrequencyMHz = c.mhz;
        profile.systemMemoryMB = c.mb;
        DeviceProfile::SetCurrent(profile);
        EXPECT_EQ(Game()->CheckAndroidDeviceLevel(), c.expected) << c.mhz << " MHz, " << c.mb << " MB";
    }
    // The profiles `--device` picks, and the quality level start-up chooses from the class.
    const std::pair<const char*, int> profiles[] = {{"phone", 3}, {"phone-mid", 2}, {"phone-low", 1}};
    for (const auto& [name, expected] : profiles) {
        Start(name);
        EXPECT_EQ(Game()->CheckAndroidDeviceLevel(), expected) << name;
        // Classes 2 and 3 share quality level 1; the lowest class alone drops to 0.
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), expected == 1 ? 0 : 1) << name;
        EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    }
}

TEST_F(GameManagerTest, StartUpShowsTheHudPreparesTheLevelThenStartsTheAds) {
    // A fresh store begins at level 1, so finding 3 in the event name and in the payload proves
    // the stored level was used.
    Start("phone", R"({"unlockLevel": 3})");
    std::vector<nlohmann::json> trace = Trace();
    // Trace lines stand in the order they were written, so comparing these indexes compares
    // moments in time. The result is -1 when nothing matches.
    auto first = [&](const std::function<bool(const nlohmann::json&)>& match) {
        for (size_t i = 0; i < trace.size(); ++i) {
            if (match(trace[i])) return static_cast<long>(i);
        }
        return -1L;
    };
    auto is = [](const char* event, const char* field, const char* value) {
        return [=](const nlohmann::json& j) {
            return j.value("event", "") == event && j.value(field, "") == std::string(value);
        };
    };
    const long screen = first(is("screen shown", "name", "MainUI"));
    const long enter = first(is("analytics", "name", "Entergame0_3"));
    const long levelStart = first(is("bus", "name", "GAME_LEVEL_START"));
    const long ads = first([](const nlohmann::json& j) { return j.value("event", "") == "ad"; });
    const long firstOpen = first(is("analytics", "name", "First_Open"));
    // The ad and First_Open indexes need no check of their own: a missing one is -1 and fails the
    // ordering chain below, because levelStart is already known to be 0 or more.
    ASSERT_GE(screen, 0);
    ASSERT_GE(enter, 0);
    ASSERT_GE(levelStart, 0);
    EXPECT_LT(screen, enter);
    EXPECT_LT(enter, levelStart);
    EXPECT_LT(levelStart, ads);
    EXPECT_LT(ads, firstOpen);
    EXPECT_EQ(trace[static_cast<size_t>(levelStart)]["payload"], nlohmann::json::array({3}));
    ASSERT_NE(Game()->CurrentSkinGo(), nullptr);
    EXPECT_TRUE(engine::PreferenceStore::Default().HasKey("First_Open"));
}

TEST_F(GameManagerTest, TheControllerAndTheScreensRootSurviveASceneChange) {
    Start();
    // Kept to show that the same controller lives on, not a new one created by the second scene.
    MyGameManager* game = Game();
    ASSERT_TRUE(world->LoadScene("Scenes/AdTest"));
    EXPECT_EQ(world->FindObjectOfType<MyGameManager>(), game);
    EXPECT_NE(world->Find("/UIRoot/TopCanvas"), nullptr);
    EXPECT_EQ(world->Find("LevelRoot"), nullptr);  // the rest of the scene went
    // One more frame shows that the survivors can still update once their old scene is gone.
    Frame();
}

TEST_F(GameManagerTest, TheFirstOpenEventIsSentOncePerDataFolder) {
    Start();
    EXPECT_EQ(TraceOf("analytics", "name", "First_Open").size(), 1u);
    EndRun();
    // The first launch's event is still in the captured trace, so the search after the second
    // launch begins at this line.
    const size_t before = TraceSize();
    Start();
    EXPECT_TRUE(TraceOf("analytics", "name", "First_Open", before).empty());
}

TEST_F(GameManagerTest, TouchesArePostedPressedHeldAndReleased) {
    Start();
    size_t from = TraceSize();
    Queue(InputEvent::Type::Press, 100, 700);
    Frame();
    nlohmann::json pressed = nlohmann::json::array({1, 100.0, 700.0});
    // The frame of the press posts twice with the same payload, once for the press and once for
    // the hold. The payload is the down flag, then x and y.
    EXPECT_EQ(Posts("GAME_TOUCH_MOVE", from), std::vector<nlohmann::json>({pressed, pressed}));
    from = TraceSize();
    Queue(InputEvent::Type::Move, 100, 650);
    Frame();
    Frame();
    nlohmann::json held = nlohmann::json::array({1, 100.0, 650.0});
    // A finger that stays down posts once a frame at its latest position, even in the second
    // frame, which has no input.
    EXPECT_EQ(Posts("GAME_TOUCH_MOVE", from), std::vector<nlohmann::json>({held, held}));
    from = TraceSize();
    Queue(InputEvent::Type::Release, 100, 600);
    Frame();
    Frame();
    // Lifting posts a single 0 with the fixed pair 1, 1 instead of the release position, and the
    // following frame posts nothing.
    EXPECT_EQ(Posts("GAME_TOUCH_MOVE", from),
              std::vector<nlohmann::json>({nlohmann::json::array({0, 1.0, 1.0})}));
}

TEST_F(GameManagerTest, IdleInterstitialEveryFortyFiveSecondsWithoutTouches) {
    Start();
    // A finger held on the screen counts as action all the time; lifting it starts the count.
    Queue(InputEvent::Type::Press, 270, 900);
    // Long enough for two idle periods, so a hold that failed to reset the count would show up
    // here.
    RunFor(100);
    EXPECT_EQ(Interstitials("noaction"), 0u);
    Queue(InputEvent::Type::Release, 270, 900);
    RunFor(44.5);
    EXPECT_EQ(Interstitials("noaction"), 0u);
    // The two runs add up to 45.5 seconds, half a second either side of the limit, which leaves
    // room for rounding to whole frames.
    RunFor(1.0);
    EXPECT_EQ(Interstitials("noaction"), 1u);
    // The game stands still while the interstitial shows; the next 45 seconds count from its close.
    RunFor(settings.interstitialSeconds + 44.5);
    EXPECT_EQ(Interstitials("noaction"), 1u);
    RunFor(1.0);
    EXPECT_EQ(Interstitials("noaction"), 2u);
}

TEST_F(GameManagerTest, BackKeySavesTheStoreToItsFileThenQuits) {
    Start();
    // Changes a value after start-up, so the check below cannot pass on what was stored at launch.
    PlayerData::Instance()->AddCoin(37);
    const int coins = PlayerData::Instance()->GetCoin();
    QueueKey(InputEvent::Type::KeyDown, engine::KeyCode::Escape);
    Frame();
    EXPECT_FALSE(world->quitRequested());  // the key is handled when it comes up
    QueueKey(InputEvent::Type::KeyUp, engine::KeyCode::Escape);
    Frame();
    EXPECT_TRUE(world->quitRequested());
    EXPECT_EQ(TraceOf("analytics", "name", "Setting_exit").size(), 1u);

    // Saved means in the database file itself, not only in its write-ahead log.
    TempDir copy;
    // Copied before the run ends, because closing an SQLite database can itself move the log into
    // the main file and hide a missing save.
    std::filesystem::copy_file(data.path() / "prefs.sqlite", copy.path() / "prefs.sqlite");
    engine::PreferenceStore saved;
    ASSERT_TRUE(saved.Open(copy.path().string()));
    EXPECT_EQ(saved.GetInt("Coin", -1), coins);
    EXPECT_EQ(saved.GetInt("First_Open", 0), 1);
}

TEST_F(GameManagerTest, AWornSkinWithoutATemplateFallsBackToTheDefaultBird) {
    // The store screen writes panel numbers (0 to 8) as the worn skin; skin 1003 has no template here.
    for (int worn : {3, 1003}) {
        // Otherwise the error of the first pass would satisfy the check in the second.
        logs.clear();
        OrderedMap<int, int> owned;
        owned.Set(1001, 1);
        // The worn skin is marked as owned too, so the fallback comes from the missing template
        // and not from ownership.
        owned.Set(worn, 1);
        nlohmann::json prefs = {{"Skin", worn}, {"CollectStatusTable", CollectStatusJson::Write(owned)}};
        Start("phone", prefs.dump());
        engine::GameObject* bird = Game()->CurrentSkinGo();
        ASSERT_NE(bird, nullptr) << worn;
        EXPECT_NE(bird->GetComponent<PlayerControll>(), nullptr);
        EXPECT_TRUE(Logged(engine::LogType::Error, "so the default skin 1001 is used")) << worn;
        EXPECT_EQ(PlayerData::Instance()->GetCurrentSkinIndex(), worn);  // what is stored stays
        EndRun();
    }
}

TEST_F(GameManagerTest, StartUpWithoutAnyBirdSkipsThePlayerButBringsUpTheRest) {
    // Must come before Start, which loads the bird. Taking the whole folder removes the default
    // template as well, leaving nothing to fall back to.
    content.Remove("balls");
    Start();
    EXPECT_EQ(Game()->CurrentSkinGo(), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Load Skin Prefab Failed . "));
    EXPECT_TRUE(Logged(engine::LogType::Error, "level 1 is not prepared"));
    // Without a player the level is not prepared and its start is not announced, yet the ads and
    // First_Open, which follow it in the start-up order, still come.
    EXPECT_TRUE(TraceOf("bus", "name", "GAME_LEVEL_START").empty());
    EXPECT_FALSE(TraceOf("ad").empty());
    EXPECT_EQ(TraceOf("analytics", "name", "First_Open").size(), 1u);
    RunFor(1);  // and the frames run on
}

TEST_F(GameManagerTest, ASkinChangeReplacesTheBirdKeepingTheRunsScore) {
    OrderedMap<int, int> owned;
    owned.Set(1001, 1);
    owned.Set(1002, 1);
    Start("phone",
          nlohmann::json({{"Skin", 1002}, {"CollectStatusTable", CollectStatusJson::Write(owned)}}).dump());
    // A Ref turns false once its object is destroyed, so it can be tested after the frame where a
    // plain pointer would dangle.
    engine::Ref<engine::GameObject> old = Game()->CurrentSkinGo();
    ASSERT_TRUE(old);
    PlayerControll* player = old->GetComponent<PlayerControll>();
    // The two scores differ so that a copy of one into the other would be noticed.
    player->currentScore = 540;
    player->showScore = 360;

    Game()->ReloadGameSkin();
    engine::GameObject* bird = Game()->CurrentSkinGo();
    ASSERT_NE(bird, nullptr);
    EXPECT_NE(bird, old.get());
    EXPECT_EQ(bird->GetComponent<PlayerControll>()->currentScore, 540);
    EXPECT_EQ(bird->GetComponent<PlayerControll>()->showScore, 360);
    EXPECT_EQ(PlayerControll::Instance(), bird->GetComponent<PlayerControll>());  // the new one at once
    std::vector<nlohmann::json> replaced = TraceOf("player replaced");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["skin"], 1002);
    EXPECT_EQ(replaced[0]["template"], "balls/BirdRobin");
    EXPECT_EQ(replaced[0]["currentScore"], 540);
    Frame();
    EXPECT_FALSE(old);  // the old bird is gone at the end of the frame

    // A skin whose template does not load, nor the default's: the bird there is stays.
    engine::Ref<engine::GameObject> kept = Game()->CurrentSkinGo();
    content.Remove("balls/BirdSparrow.json");
    PlayerData::Instance()->SetCurrentSkinIndex(1004);
    Game()->ReloadGameSkin();
    // Destruction takes effect at the end of a frame, so a bird wrongly given up would disappear
    // only now.
    Frame();
    EXPECT_TRUE(kept);
    EXPECT_EQ(Game()->CurrentSkinGo(), kept.get());
    EXPECT_EQ(TraceOf("player replaced").size(), 1u);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Load Skin Prefab Failed . balls/BirdSparrow"));
}

}  // namespace
}  // namespace peckish::test
