#pragma once
// The HUD, fail and settings screens in a test: the screen scene of ScreenTest with the desktop's
// phone-side services (the ad simulator and the analytics sink) in place, a fresh preference store,
// the text tables, frames that tick the services and the scheduler as the program and the game
// controller do, and what the screens ask of the game controller and the player recorded instead
// of played.
//
// Render() shows a screen over a level preview, as `--screen NAME` does, and renders it offscreen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/PreferenceStore.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Image.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/World.h"
#include "game/core/MessageCenter.h"
#include "game/level/LevelPreview.h"
#include "game/progress/PlayerData.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenHooks.h"
#include "game/ui/ScreenOpener.h"
#include "game/ui/UIManager.h"
#include "tests/game/UITestSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

namespace peckish::test {

// Made before the screen scene and ended after it, so no component outlives the services.
struct HudServices {
    HudServices() {
        adSettings.initDelaySeconds = 1;
        adSettings.loadLatencySeconds = 2;
        adSettings.fillRate = 1;
        adSettings.rewardedSeconds = 4;
        adSettings.headless = true;
    }
    // The services of a phone; a second call replaces them (before any ad component exists).
    void InstallServices() {
        services.reset();
        services = std::make_unique<engine::platform::PlatformServices>(
            *engine::platform::DeviceProfile::Find("phone", nullptr), adSettings);
    }

    engine::platform::AdSimulatorSettings adSettings;
    std::unique_ptr<engine::platform::PlatformServices> services;
    TempDir prefsDir;
};

class HudTest : public HudServices, public ScreenTest {
protected:
    void SetUp() override {
        InstallServices();
        ScreenTest::SetUp();
        engine::PreferenceStore::Default().Open(prefsDir.path().string());
        LoadTexts();
        UIManager::Instance().Initialize();
        ScreenHooks::isBestScore = [this] { return bestScore; };
        ScreenHooks::resetCurrentScore = [this] { game.push_back("reset score"); };
        ScreenHooks::prepareLevel = [this](int level) { game.push_back("prepare " + std::to_string(level)); };
        world.SetFrameStartHook([this] {
            services->Tick(engine::Time::realtimeAsDouble());
            if (!world.applicationPaused()) Scheduler::Instance().Update();
        });
        // As in the program: a full-screen ad pauses the game.
        services->SetPauseHandler([this](bool paused) { world.SetApplicationPaused(paused); });
    }
    void TearDown() override {
        services->SetPauseHandler(nullptr);
        ScreenHooks::Reset();
        ScreenTest::TearDown();
        engine::PreferenceStore::Default().Close();
    }

    // What start-up does before the screens show: the player data loaded, the sound switch read.
    void StartGame() {
        PlayerData::Instance()->LoadData();
        SoundManager::Instance()->Initialize();
    }
    void Show(const std::string& name) { UIManager::Instance().ShowGameUI(name); }
    bool Showing(const std::string& name) { return UIManager::Instance().IsTheUIShowing(name); }
    // An object of a loaded view, active or not: "MainUI/Progress/left".
    engine::GameObject* Widget(const std::string& path) {
        const size_t slash = path.find('/');
        engine::GameObject* view = UIManager::Instance().GetView(path.substr(0, slash));
        engine::Transform* found =
            view && slash != std::string::npos ? view->transform()->Find(path.substr(slash + 1)) : nullptr;
        if (!found && view && slash == std::string::npos) found = view->transform();
        if (!found) ADD_FAILURE() << "no " << path;
        return found ? found->gameObject() : nullptr;
    }
    void Post(uint32_t id, Payload payload = {}) { MessageCenter::Instance().SendNotification(id, payload); }
    void RunFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            Frame();
    }
    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (const auto& e : services->analytics().recent())
            out.push_back(e.name);
        return out;
    }

    bool bestScore = false;         // what the game controller answers IsBestScore
    std::vector<std::string> game;  // what the screens asked of the player controller, in order
};

// A screen shown over level 3, as `./play --level 3 --screen NAME` shows it, rendered offscreen at the
// phone's 540 x 960 (or another size) after `frames` frames; the frame is also written under the build
// tree for a person to look at.
struct Rendered {
    std::optional<engine::Image> image;
    // Screen rectangles of objects, by path, as they were at the last frame (pixels from the bottom).
    std::vector<std::pair<std::string, engine::Rect>> rects;
    engine::Rect RectOf(const std::string& path) const {
        for (const auto& [p, r] : rects)
            if (p == path) return r;
        ADD_FAILURE() << "no rectangle of " << path;
        return {};
    }
    engine::Color At(glm::vec2 p) const {
        return image->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

// `during` runs before each frame after the one that opened the screen (a test posts messages there).
inline Rendered Render(const std::string& screen, const std::vector<std::string>& paths,
                       const std::string& file, int frames = 30, int width = 540, int height = 960,
                       const std::function<void(int frame)>& during = nullptr) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Screen::SetSize(width, height);
    engine::QualitySettings::SetQualityLevel(0);
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    Scheduler::Instance().Reset();
    MessageCenter::Instance().Initialize();
    UIManager::Instance().Reset();
    TempDir prefs;
    engine::PreferenceStore::Default().Open(prefs.path().string());
    Rendered out;
    {
        engine::World world;
        std::string error;
        EXPECT_TRUE(world.LoadScene("Scenes/LevelTest", &error)) << error;
        EXPECT_TRUE(LevelPreview::Build(world, 3, &error)) << error;
        engine::ScreenshotOptions options;
        options.width = width;
        options.height = height;
        options.beforeFrame = [&](int frame) {
            if (frame == 1) {
                EXPECT_TRUE(ScreenOpener::Open(world, screen, &error)) << error;
            } else if (during) {
                during(frame);
            }
        };
        out.image = RenderFrames(world, frames, file, options);
        for (const std::string& path : paths) {
            engine::GameObject* go = world.Find(path);
            EXPECT_TRUE(go) << path;
            if (go)
                out.rects.emplace_back(path, engine::RectTransformUtility::ScreenRect(
                                                 *go->GetComponent<engine::RectTransform>()));
        }
        UIManager::Instance().Reset();
    }
    engine::PreferenceStore::Default().Close();
    engine::Screen::SetSize(540, 960);
    return out;
}

}  // namespace peckish::test
