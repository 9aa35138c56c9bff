#pragma once
// The skin screens' world: the screen scene of UITestSupport on a simulated phone (ad simulator,
// analytics, vibration bridge), a fresh preference store, the player data loaded, the skin catalogue
// and text tables of the content, a seeded generator, and a game controller that hosts routines and
// is asked to replace the player (disabled, so that the game's own start-up does not run).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/PreferenceStore.h"
#include "engine/io/Random.h"
#include "engine/platform/PlatformServices.h"
#include "game/ads/GameAnalysisManager.h"
#include "game/config/ConfigManager.h"
#include "game/core/GameData.h"
#include "game/core/MyGameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinManager.h"
#include "game/services/VibrationManager.h"
#include "tests/game/UITestSupport.h"
#include "tests/support/TempDir.h"

namespace peckish::test {

// Made before the world and ended after it, as the program does.
struct PhoneServices {
    static engine::platform::AdSimulatorSettings Settings() {
        engine::platform::AdSimulatorSettings s;
        s.initDelaySeconds = 1;
        s.loadLatencySeconds = 2;
        s.fillRate = 1;
        s.headless = true;
        s.rewardedSeconds = 5;
        return s;
    }
    PhoneServices()
        : services(std::make_unique<engine::platform::PlatformServices>(
              *engine::platform::DeviceProfile::Find("phone", nullptr), Settings())) {}
    std::unique_ptr<engine::platform::PlatformServices> services;
};

class ShopTest : public PhoneServices, public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(engine::PreferenceStore::Default().Open(dir.path().string()));
        engine::PreferenceStore::Default().DeleteAll();
        engine::Random::Seed(7);
        services->analytics().SetObserver([](const engine::platform::AnalyticsEvent& e) {
            engine::Trace::Write("analytics", {{"name", e.name}});
        });
        world.SetFrameStartHook([this] {
            services->Tick(engine::Time::realtimeAsDouble());
            Scheduler::Instance().Update();
        });
        engine::GameObject* controller = world.CreateObject("GameManager");
        gameManager = controller->AddComponent<MyGameManager>();
        gameManager->SetEnabled(false);
        tuning = main->AddComponent<GameData>();
        player = main->AddComponent<PlayerData>();
        skins = main->AddComponent<SkinManager>();
        main->AddComponent<VibrationManager>();
        main->AddComponent<GameAnalysisManager>();
        ConfigManager& config = ConfigManager::Instance();
        config.SetBytesProvider(nullptr);
        config.SetSkinTableHandler(nullptr);
        ASSERT_TRUE(config.LoadConfig());
        ASSERT_FALSE(skins->skinDic.empty());
    }
    void TearDown() override {
        UIManager::Instance().Reset();
        // The managers on "Main" talk to the services: they go first.
        world.DestroyImmediate(main);
        world.DestroyImmediate(gameManager->gameObject());
        Scheduler::Instance().Reset();
        engine::PreferenceStore::Default().Close();
        ScreenTest::TearDown();
    }

    // A player with these coins and skins owned (besides the starting one), loaded as at start-up.
    void StartWith(int coins, const std::vector<int>& owned = {}, int worn = 1001) {
        engine::PreferenceStore& store = engine::PreferenceStore::Default();
        store.SetInt("Coin", coins);
        store.SetInt("Skin", worn);
        player->LoadData();
        for (int id : owned)
            player->ChangeCollectStatus(id, 1);
        player->currentSkinIndex = worn;
        engine::Trace::SetCapture(false);
        engine::Trace::SetCapture(true);
    }

    void RunFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            Frame();
    }

    // The object at `path` below a screen's view ("" is the view itself).
    static engine::GameObject* View(const std::string& screen, const std::string& path) {
        engine::GameObject* view = UIManager::Instance().GetView(screen);
        engine::Transform* t = view && !path.empty() ? view->transform()->Find(path) : nullptr;
        engine::GameObject* go = path.empty() ? view : (t ? t->gameObject() : nullptr);
        EXPECT_TRUE(go) << screen << "/" << path;
        return go;
    }

    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (const auto& e : services->analytics().recent())
            out.push_back(e.name);
        return out;
    }
    std::vector<std::string> Shocks() const {
        std::vector<std::string> out;
        for (const auto& call : services->java().calls())
            if (call.member == "StartShock")
                out.push_back(call.args.at(0).ToString() + ", " + call.args.at(1).ToString());
        return out;
    }

    TempDir dir;
    MyGameManager* gameManager = nullptr;
    GameData* tuning = nullptr;
    PlayerData* player = nullptr;
    SkinManager* skins = nullptr;
};

}  // namespace peckish::test
