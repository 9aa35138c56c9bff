#pragma once
// The skin screens' world: the screen scene of UITestSupport on a simulated phone (ad simulator,
// analytics, vibration bridge), a fresh preference store, the player data loaded, the skin catalogue
// and text tables of the content, a seeded generator, and a game controller that hosts routines and
// is asked to replace the player (disabled, so that the game's own start-up does not run).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
#include "tests/render/RenderTestSupport.h"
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

    // Errors logged about widgets a screen's base did not find in its view.
    std::vector<std::string> MissingWidgets() const {
        std::vector<std::string> out;
        for (const auto& [type, message] : logs)
            if (message.find("has no widget") != std::string::npos) out.push_back(message);
        return out;
    }

    // ---- Screenshots ----
    // The screen drawn offscreen at a phone size, written as render-tests/NAME.png.
    std::optional<engine::Image> Shoot(const std::string& name, int width, int height) {
        engine::ScreenshotOptions options;
        options.width = width;
        options.height = height;
        std::optional<engine::Image> image = RenderFrames(world, 20, name, options);
        engine::Screen::SetSize(width, height);
        Frame();  // lays the canvases out for this size again, for the rectangles read next
        return image;
    }
    static engine::Color Pixel(const engine::Image& image, glm::vec2 p) {
        return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels of a screen rectangle that are nearly white (text, the panel).
    static int WhitePixels(const engine::Image& image, const engine::Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                const engine::Color c = image.GetPixel(x, y);
                n += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            }
        return n;
    }
    static int DarkPixels(const engine::Image& image, const engine::Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                const engine::Color c = image.GetPixel(x, y);
                n += c.r + c.g + c.b < 1.2f;
            }
        return n;
    }
    static bool Greenish(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; }
    static bool Bluish(const engine::Color& c) { return c.b > c.r + 0.2f; }
    // Laid out without overlaps and inside the screen.
    static void ExpectApart(const std::vector<engine::GameObject*>& objects, glm::vec2 screen) {
        for (size_t i = 0; i < objects.size(); ++i) {
            const engine::Rect a = ScreenRect(objects[i]);
            EXPECT_GE(a.xMin(), -0.5f) << objects[i]->name();
            EXPECT_GE(a.yMin(), -0.5f) << objects[i]->name();
            EXPECT_LE(a.xMax(), screen.x + 0.5f) << objects[i]->name();
            EXPECT_LE(a.yMax(), screen.y + 0.5f) << objects[i]->name();
            for (size_t j = i + 1; j < objects.size(); ++j)
                EXPECT_TRUE(a.Intersect(ScreenRect(objects[j])).empty())
                    << objects[i]->name() << " overlaps " << objects[j]->name();
        }
    }

    TempDir dir;
    MyGameManager* gameManager = nullptr;
    GameData* tuning = nullptr;
    PlayerData* player = nullptr;
    SkinManager* skins = nullptr;
};

}  // namespace peckish::test
