/*
 * Runs a game session from start-up to quit: it brings the other managers up in a fixed order,
 * puts the bird wearing the chosen skin into the scene, and reacts to coins, passed and failed
 * levels and rewarded videos. The engine hooks drive it, while level code reaches it through a
 * coin hook and the ad manager through a subscribed event. Touches leave as bus messages, so the
 * message centre must be initialized before the first frame that reports one. The current bird's
 * object is the shared link: creation and reload set it, and level preparation looks the player up
 * through it. A failed config load puts the controller into a separate state that only shows a
 * message and waits for the back key.
 */
#include "game/core/MyGameManager.h"

#include "engine/io/Application.h"
#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/render/Gui.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "game/ads/AwardAdType.h"
#include "game/ads/GameADManager.h"
#include "game/ads/GameADParammeter.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/ads/InterstitialAdType.h"
#include "game/ads/InterstitialVideoAdType.h"
#include "game/config/ConfigManager.h"
#include "game/core/EAppLanguage.h"
#include "game/core/GameData.h"
#include "game/core/MessageCenter.h"
#include "game/core/MessageID.h"
#include "game/level/LevelHooks.h"
#include "game/player/PlayerControll.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinManager.h"
#include "game/services/Scheduler.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

namespace peckish {

ENGINE_COMPONENT(MyGameManager);

namespace {

// Seconds without a coin pickup after which the pickup streak starts again.
constexpr float kCollectStreakSeconds = 1.0f;

}  // namespace

// ---- Engine hooks ----

void MyGameManager::Awake() {
    // The base registers this component only when no other is registered, which the check against
    // m_Instance further down relies on.
    MonoSingleton::Awake();
    engine::World* w = world();
    w->DontDestroyOnLoad(gameObject());
    if (engine::GameObject* uiRoot = w->Find("/UIRoot")) w->DontDestroyOnLoad(uiRoot);
    // A second controller stops here, so it cannot take the coin hook away from the registered
    // one.
    if (m_Instance.get() != this) return;
    // The level's coins reach this controller while it lives, and no other one.
    LevelHooks::OnGetCoinInGame = [self = engine::Ref<MyGameManager>(this)] {
        // The hook holds a Ref instead of a bare pointer, so a coin picked up after the controller
        // is gone does nothing.
        if (MyGameManager* gm = self.get()) gm->OnGetCoinInGame();
    };
}

MyGameManager::~MyGameManager() {
    // The event outlives every scene: a controller that is gone must not be called.
    if (m_awardVideoSubscription != 0)
        GameADManager::eventAwardVideoCallBack.Unsubscribe(m_awardVideoSubscription);
}

// The order matters. Saved data and config come first because a config failure must return before
// any screen, player or ad exists. The message map has to exist before the first screen or level
// uses the bus.
void MyGameManager::Start() {
    engine::Time::SetTargetFrameRate(60);
    // Device level 1 gets quality 0; levels 2 and 3 both get quality 1.
    engine::QualitySettings::SetQualityLevel(CheckAndroidDeviceLevel() == 1 ? 0 : 1, true);

    PlayerData* playerData = PlayerData::Instance();
    playerData->LoadData();
    ConfigManager& config = ConfigManager::Instance();
    if (!config.LoadConfig()) {
        StopStartUp(config.LastError());
        return;
    }
    UIManager::Instance().Initialize();
    MessageCenter::Instance().Initialize();
    SoundManager::Instance()->Initialize();
    lastCollectTime = engine::Time::time();

    CreatePlayerGO(glm::vec3(0.0f));
    playerData->SetCurrentLanguage(EAppLanguage::Chinese);
    // The bus delivers only to observers subscribed at the moment of a post, so the HUD is shown
    // before the level is prepared and can receive what the preparation sends.
    UIManager::Instance().ShowGameUI("MainUI");
    if (PlayerControll* player = CurrentPlayer()) {
        player->PrepareLevel(playerData->CurrentEnterLv());
    } else {
        // Nothing to prepare a level on: the HUD and the ads still come up.
        engine::Log::Error("no player object, so level " + std::to_string(playerData->CurrentEnterLv()) +
                           " is not prepared");
    }

    GameADManager* ads = GameADManager::instance();
    ads->Initialize();
    ads->ShowBanner();
    // The idle time is counted from here, so the time spent loading does not bring the first idle
    // ad closer.
    lastActionTime = engine::Time::time();

    // With no backgrounds there is none to show and the id stays 0.
    const int backgrounds = static_cast<int>(GameData::Instance()->BGPrefabs.size());
    currentBGID = backgrounds > 0 ? engine::Random::Range(0, backgrounds) : 0;
    if (backgrounds > 0) SwitchBG(currentBGID);

    // The callback captures a bare this, so the returned id must be kept for the destructor to
    // unsubscribe with.
    m_awardVideoSubscription = GameADManager::eventAwardVideoCallBack.Subscribe(
        [this](const std::string& type) { GameADManager_eventAwardVideoCallBack(type); });

    GameAnalysisManager* analysis = GameAnalysisManager::instance();
    engine::PreferenceStore& store = engine::PreferenceStore::Default();
    // The presence of the key is the mark, not its value, so the first opening is reported once
    // per preference store. A start-up stopped by the config never gets here and leaves the mark
    // unset.
    if (!store.HasKey(analysis->strFirstOpen)) {
        analysis->FistOpen();
        store.SetInt(analysis->strFirstOpen, 1);
    }
}

// Besides being the text on screen, m_startUpError is the flag that Update and OnGUI test. The
// fixed wording keeps it non-empty even when the passed message is empty.
void MyGameManager::StopStartUp(const std::string& message) {
    m_startUpError = "The game cannot start: a config table did not load.\n" + message +
                     "\nReinstall the game. Close the window to quit.";
    engine::Log::Error("start-up stopped: " + message);
    engine::Trace::Write("start-up failed", {{"error", message}});
    engine::Application::SetExitCode(1);
    // Nothing saved may change: the player data store's bulk save on a pause stays off.
    if (PlayerData* playerData = PlayerData::Instance()) playerData->SetEnabled(false);
}

// After a failed start-up nothing below the first block may run, because Start returned before
// initializing the message bus, the sounds and the ads.
void MyGameManager::Update() {
    if (!m_startUpError.empty()) {
        // The message stays up; the back key closes the game without touching anything saved.
        if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) world()->Quit();
        return;
    }
    Scheduler::Instance().Update();

    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
        // Preferences are saved before the quit is requested, and the return keeps the rest of the
        // frame from showing an ad or posting touches.
        engine::PreferenceStore::Default().Save();
        GameAnalysisManager::instance()->Exit();
        world()->Quit();
        return;
    }

    const float now = engine::Time::time();
    // The comparison is strict: a pickup exactly one second after the last still continues the
    // streak.
    if (now - lastCollectTime > kCollectStreakSeconds) continousCollectNum = 1;
    if (now - lastActionTime > GameADParammeter::NoActionTime) {
        // Restarting the timer before the ad is shown makes the next one wait for another full
        // idle period; otherwise one would be requested every frame.
        lastActionTime = now;
        GameADManager::instance()->ShowInterstitial(InterstitialAdTypeName(InterstitialAdType::noaction));
    }
    ReportTouches();
}

// The three checks are independent, so one frame can post more than one message. Each of them also
// restarts the idle timer, which holds the idle ad off for as long as a finger is down.
void MyGameManager::ReportTouches() {
    const glm::vec2 pointer = engine::Input::mousePosition();
    const Payload touch = {Boxed::Int(1), Boxed::Float(pointer.x), Boxed::Float(pointer.y)};
    MessageCenter& bus = MessageCenter::Instance();
    if (engine::Input::GetMouseButtonDown(0)) {
        lastActionTime = engine::Time::time();
        bus.SendNotification(MessageID::GAME_TOUCH_MOVE, touch);
    }
    if (engine::Input::GetMouseButton(0)) {
        lastActionTime = engine::Time::time();
        bus.SendNotification(MessageID::GAME_TOUCH_MOVE, touch);
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        lastActionTime = engine::Time::time();
        bus.SendNotification(MessageID::GAME_TOUCH_MOVE,
                             {Boxed::Int(0), Boxed::Float(1.0f), Boxed::Float(1.0f)});
    }
}

void MyGameManager::OnGUI() {
    if (m_startUpError.empty()) return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const float margin = 20;
    // On a 600 by 1000 screen the panel starts at 20, 350 and measures 560 by 200. The label
    // inside keeps 12 pixels free at the sides and bottom and 36 at the top for the box title.
    const engine::Rect panel{margin, height * 0.35f, width - 2 * margin, height * 0.2f};
    engine::Gui::Box(panel, "Peckish");
    engine::Gui::Label({panel.x + 12, panel.y + 36, panel.width - 24, panel.height - 48}, m_startUpError,
                       engine::Color{1.0f, 0.85f, 0.4f, 1.0f});
}

// ---- Player and background ----

PlayerControll* MyGameManager::CurrentPlayer() const {
    // The player component may sit on the skin's root or on a child, and the root wins. The answer
    // is null before the first spawn and once the object is gone, so callers have to check it.
    engine::GameObject* go = currentSkinGo.get();
    if (!go) return nullptr;
    if (PlayerControll* player = go->GetComponent<PlayerControll>()) return player;
    return go->GetComponentInChildren<PlayerControll>(true);
}

// On failure the result is null and the reason is in error. The path is written once the skin
// table has an entry, so it can be filled even though the template did not load; use it only with
// a non-null result.
std::shared_ptr<engine::Template> MyGameManager::LoadSkinTemplate(int skinID, std::string* path,
                                                                  std::string* error) const {
    SkinManager* skins = SkinManager::Instance();
    std::optional<std::string> prefab =
        skins ? skins->GetSkiPrefabPath(static_cast<std::uint32_t>(skinID)) : std::nullopt;
    if (!prefab || prefab->empty()) {
        *error = "skin " + std::to_string(skinID) + " is not in the skin table";
        return nullptr;
    }
    *path = std::string(SkinPrefabFolderPath) + *prefab;
    std::shared_ptr<engine::Template> source = engine::Resources::Load<engine::Template>(*path);
    if (!source || !source->root()) {
        *error = *path + " asset == null pls check the path";
        return nullptr;
    }
    return source;
}

// Reports through skin which skin is really used, which may differ from the worn one. The fallback
// does not write to the player data, so the saved choice stays and is tried again at the next
// reload.
std::shared_ptr<engine::Template> MyGameManager::ResolveSkinTemplate(int* skin, std::string* path) const {
    PlayerData* playerData = PlayerData::Instance();
    const int worn = playerData ? playerData->GetCurrentSkinIndex() : DefaultSkinID;
    std::string error;
    *skin = worn;
    std::shared_ptr<engine::Template> source = LoadSkinTemplate(worn, path, &error);
    // When the worn skin is already the default, a second attempt would only repeat the same load.
    if (!source && worn != DefaultSkinID) {
        // The store screen stores panel numbers as the worn skin; the game is never left without a bird.
        engine::Log::Error("skin " + std::to_string(worn) + " has no player template (" + error +
                           "), so the default skin " + std::to_string(DefaultSkinID) + " is used");
        *skin = DefaultSkinID;
        source = LoadSkinTemplate(DefaultSkinID, path, &error);
    }
    if (!source) engine::Log::Error("Load Skin Prefab Failed . " + error);
    return source;
}

// Leaves the current bird's fields untouched when the copy fails. It does not prepare a level;
// that is up to the caller.
bool MyGameManager::SpawnPlayer(const engine::Template& source, int skin, const std::string& path) {
    engine::GameObject* copy = world()->Instantiate(source);
    if (!copy) {
        engine::Log::Error("Load Skin Prefab Failed . " + path + " could not be copied into the scene");
        return false;
    }
    // Must be set before CurrentPlayer is called below, since that looks the component up through
    // this reference.
    currentSkinGo = copy;
    m_skinID = skin;
    m_skinTemplate = path;
    if (PlayerControll* player = CurrentPlayer()) player->InitPlayer();
    return true;
}

// The position argument is ignored; the bird appears where its template places it.
void MyGameManager::CreatePlayerGO(const glm::vec3&) {
    int skin = 0;
    std::string path;
    if (std::shared_ptr<engine::Template> source = ResolveSkinTemplate(&skin, &path))
        SpawnPlayer(*source, skin, path);
}

// Swaps the bird in the middle of a session and carries both scores over. They are read before the
// old object is marked for destruction.
void MyGameManager::ReloadGameSkin() {
    int skin = 0;
    std::string path;
    // The old bird stays until the new one's template has loaded.
    std::shared_ptr<engine::Template> source = ResolveSkinTemplate(&skin, &path);
    if (!source) return;
    PlayerControll* oldPlayer = CurrentPlayer();
    const int score = oldPlayer ? oldPlayer->currentScore : 0;
    const int shown = oldPlayer ? oldPlayer->showScore : 0;
    // Marked first, so that the new bird takes over as the player the moment it is made.
    if (engine::GameObject* old = currentSkinGo.get()) world()->Destroy(old);
    // If the copy then fails, CurrentPlayer answers null instead of the bird that is being
    // destroyed.
    currentSkinGo = nullptr;
    if (!SpawnPlayer(*source, skin, path)) return;
    if (PlayerControll* player = CurrentPlayer()) {
        // Written after SpawnPlayer because InitPlayer runs inside it; the carried scores replace
        // whatever it leaves in these fields.
        player->currentScore = score;
        player->showScore = shown;
    }
    engine::Trace::Write("player replaced", {{"skin", m_skinID},
                                             {"template", m_skinTemplate},
                                             {"object", currentSkinGo->name()},
                                             {"currentScore", score},
                                             {"showScore", shown}});
}

void MyGameManager::SwitchBG(int bgID) {
    // Backgrounds are exchanged only on level 3 devices. Callers still update currentBGID on the
    // others.
    if (CheckAndroidDeviceLevel() < 3) return;
    GameData* data = GameData::Instance();
    if (!data) return;
    const int backgrounds = static_cast<int>(data->BGPrefabs.size());
    if (bgID < 0 || bgID >= backgrounds) return;
    engine::GameObject* root = data->BGRoot.get();
    if (!root) {
        engine::Log::Error("fatal error GameData.BGRoot is not set");
        return;
    }
    for (engine::Transform* child : root->transform()->children()) {
        // Destruction is deferred, so an object marked earlier can still be among the children.
        // Skipping it makes sure that the background really showing is the one removed.
        if (child->gameObject()->destroyPending()) continue;
        world()->Destroy(child->gameObject());
        break;
    }
    engine::Template* source = data->BGPrefabs[static_cast<size_t>(bgID)].get();
    if (!source || !source->root()) {
        engine::Log::Error("fatal error " + data->BGPrefabs[static_cast<size_t>(bgID)].path() +
                           " asset == null pls check the path");
        return;
    }
    world()->Instantiate(*source, root->transform(), true);
}

// The clock is tested first, so 1100 MHz gives 1 however much memory there is. 2001 MHz with 4096
// MB gives 3, while 2000 MHz with 8192 MB gives 2.
int MyGameManager::CheckAndroidDeviceLevel() const {
    const engine::platform::DeviceProfile& device = engine::platform::DeviceProfile::Current();
    const int frequency = device.processorFrequencyMHz;
    const int memory = device.systemMemoryMB;
    if (frequency < 1200) return 1;
    if (memory >= 4096 && frequency >= 2001) return 3;
    return 2;
}

// ---- Level outcome ----

void MyGameManager::OnLevelPassed() {
    PlayerData* playerData = PlayerData::Instance();
    // Taken before NextLevel, so the report and the ad check below refer to the level just passed.
    const int level = playerData->CurrentEnterLv();
    GameAnalysisManager::instance()->FinishGame(level);
    continousCollectNum = 1;
    ++passLevelCount;
    // The level number decides: with a count of 3, levels 3, 6 and 9 bring the ad and the new
    // background.
    if (level % GameADParammeter::PassLevelADCount == 0) {
        passLevelCount = 0;
        GameADManager::instance()->ShowInterstitial(
            InterstitialVideoAdTypeName(InterstitialVideoAdType::success));
        // A new background, never the one just shown; with fewer than two there is nothing to change.
        const int backgrounds = static_cast<int>(GameData::Instance()->BGPrefabs.size());
        if (backgrounds >= 2) {
            // Adding at least 1 and less than the number of backgrounds cannot lead back to the
            // same index. With 4 backgrounds, index 2 and an offset of 3, the result is 5 % 4 = 1.
            currentBGID = (currentBGID + engine::Random::Range(1, backgrounds)) % backgrounds;
            SwitchBG(currentBGID);
        } else {
            currentBGID = 0;
        }
    }
    playerData->NextLevel();
    // The level number is read again here because NextLevel has run since.
    if (PlayerControll* player = CurrentPlayer()) player->PrepareLevel(playerData->CurrentEnterLv());
}

void MyGameManager::OnLevelFailed() {
    GameAnalysisManager::instance()->FailGame(PlayerData::Instance()->CurrentEnterLv());
    continousCollectNum = 1;
    ++failLevelCount;
    // Failures add up across levels, since passing one does not clear the count. With a limit of
    // 3, the third failure shows the ad and counting starts again from 0.
    if (failLevelCount >= GameADParammeter::FailLevelADCount) {
        failLevelCount = 0;
        GameADManager::instance()->ShowInterstitial(
            InterstitialVideoAdTypeName(InterstitialVideoAdType::failed));
    }
    SoundManager::Instance()->PlaySound("defeat", 1, 1);
    UIManager::Instance().ShowGameUI("FailUI");
}

void MyGameManager::GameADManager_eventAwardVideoCallBack(const std::string& awardType) {
    PlayerData* playerData = PlayerData::Instance();
    if (awardType == AwardAdTypeName(AwardAdType::free)) {
        // The coins are granted before the message is posted, because observers run inside the
        // post and may already look at the new balance.
        playerData->GrantFreeCoins(GetBonusFreeNum());
        MessageCenter::Instance().SendNotification(MessageID::GAME_GET_FREE_COIN,
                                                   {Boxed::Int(GetBonusFreeNum())});
        GameAnalysisManager::instance()->RewardVideo("freecoin", "get");
    } else if (awardType == AwardAdTypeName(AwardAdType::cut)) {
        // This reward prepares the current level again without calling NextLevel. Other award
        // types fall through both branches and do nothing.
        if (PlayerControll* player = CurrentPlayer()) player->PrepareLevel(playerData->CurrentEnterLv());
    }
}

// ---- Coins and score ----

void MyGameManager::OnGetCoinInGame() {
    const int cap = GameData::Instance() ? GameData::Instance()->MAX_CONTINOUS_NUM : 8;
    // The number picks the sound file. Starting from 1 with a cap of 8, successive pickups play 2,
    // 3 and so on up to 8, then stay at 8.
    continousCollectNum = std::min(continousCollectNum + 1, cap);
    lastCollectTime = engine::Time::time();
    SoundManager::Instance()->PlaySound(CollectSoundPathPre + std::to_string(continousCollectNum), 1, 1);
}

void MyGameManager::OnBestScore() {
    // The flag lets the record message out once, however often a better score is reported while it
    // is set.
    if (!isBestScore) MessageCenter::Instance().SendNotification(MessageID::GAME_NEW_RECORD, {});
    isBestScore = true;
}

}  // namespace peckish
