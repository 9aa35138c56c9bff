#pragma once
// The whole game, headless and in-process, for the game controller's tests: the main scene on the
// build's content (seen through an overlay, so a test can put in a bird template or damage a
// table), a fresh data folder with its preference store, the phone-side services of a chosen device
// profile, and the trace and the log collected. Frames tick the services as the program does.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Application.h"
#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "game/config/ConfigManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/MyGameManager.h"
#include "game/level/LevelHooks.h"
#include "game/services/Scheduler.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIManager_GetUIClass.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/TempDir.h"

namespace peckish::test {

// A screen with no behaviour, standing in for a screen of the game that is not built into this test
// binary.
class StandInScreen : public UIBase {};

class GameTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    GameTest() : content(PECKISH_CONTENT_ROOT) {}

    void SetUp() override {
        engine::Log::SetEcho(false);
        m_log = engine::Log::AddHandler(
            [this](const std::string& m, const std::string&, engine::LogType t) { logs.emplace_back(t, m); });
        engine::Trace::SetCapture(true);
        settings.headless = true;
        settings.initDelaySeconds = 1;
        settings.loadLatencySeconds = 1;
        settings.fillRate = 1;
        // The bird of the default skin and of a second one (the player's mechanical base, undressed);
        // the rest of the skins have none.
        const std::string bird = std::string(PECKISH_CONTENT_ROOT) + "/Prefabs/Player/PlayerBase.json";
        content.Remove("balls");
        content.Copy(bird, "balls/BirdSparrow.json");
        content.Copy(bird, "balls/BirdRobin.json");
        // Screens of the game that this binary lacks get a stand-in (once a process) on a fixture view.
        static std::vector<std::string> standIns;
        for (const char* screen : {"MainUI", "FailUI"}) {
            if (!UIManager_GetUIClass::IsRegistered(screen)) {
                UIManager_GetUIClass::Register(screen, [] { return std::make_unique<StandInScreen>(); });
                standIns.push_back(screen);
            }
            if (std::find(standIns.begin(), standIns.end(), screen) == standIns.end()) continue;
            content.Copy(std::string(PECKISH_CONTENT_ROOT) + "/Prefabs/UI/UITestFixture.json",
                         std::string("Prefabs/UI/") + screen + ".json");
        }
    }

    void TearDown() override {
        EndRun();
        engine::platform::DeviceProfile::SetCurrent(engine::platform::DeviceProfile::Default());
        engine::Log::RemoveHandler(m_log);
        engine::Trace::SetCapture(false);
    }

    // Everything up to the loaded main scene, before its first frame (so a test can change the
    // scene's values that start-up reads). `prefs` seeds the store as `--prefs` does.
    void Load(const char* device = "phone", const std::string& prefs = "") {
        EndRun();
        engine::Resources::SetRoot(content.root());
        engine::Application::SetPersistentDataPath(data.path());
        engine::Application::SetExitCode(0);
        engine::PreferenceStore& store = engine::PreferenceStore::Default();
        store.Open(data.path().string());
        if (!prefs.empty()) {
            std::string error;
            ASSERT_TRUE(store.SeedFromJson(prefs, &error)) << error;
        }
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Random::Seed(3);
        Scheduler::Instance().Reset();
        UIManager::Instance().Reset();
        LevelHooks::Reset();
        ConfigManager::Instance().SetBytesProvider(nullptr);
        ConfigManager::Instance().SetSkinTableHandler(nullptr);
        services = std::make_unique<engine::platform::PlatformServices>(
            *engine::platform::DeviceProfile::Find(device, nullptr), settings);
        services->OpenDataFolder(data.path().string());
        services->ads().events().SetObserver(
            [](const engine::platform::AdEvent& e) { engine::Trace::Write("ad", e.ToJson()); });
        services->analytics().SetObserver([](const engine::platform::AnalyticsEvent& e) {
            engine::Trace::Write("analytics", {{"name", e.name}});
        });
        world = std::make_unique<engine::World>();
        world->SetFrameStartHook([this] { services->Tick(engine::Time::realtimeAsDouble()); });
        // As in the program: a full-screen ad pauses the game.
        services->SetPauseHandler([this](bool paused) { world->SetApplicationPaused(paused); });
        std::string error;
        ASSERT_TRUE(world->LoadScene("Scenes/Main", &error)) << error;
        realtime = 0;
    }
    // Load, then the first frame, in which the game controller starts.
    void Start(const char* device = "phone", const std::string& prefs = "") {
        Load(device, prefs);
        Frame();
    }
    // The world and the services go, the store closes; the data folder stays for the next launch.
    void EndRun() {
        if (services) services->SetPauseHandler(nullptr);
        world.reset();
        services.reset();
        engine::PreferenceStore::Default().Close();
        engine::Resources::UnloadAll();
    }

    void Frame() {
        realtime += kFrame;
        world->Tick(kFrame, realtime);
    }
    void RunFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            Frame();
    }
    static void Queue(engine::InputEvent::Type type, float x = 0, float y = 0) {
        engine::InputEvent e;
        e.type = type;
        e.position = {x, y};
        engine::Input::Queue(e);
    }
    static void QueueKey(engine::InputEvent::Type type, engine::KeyCode key) {
        engine::InputEvent e;
        e.type = type;
        e.key = key;
        engine::Input::Queue(e);
    }

    static MyGameManager* Game() { return MyGameManager::Instance(); }

    // ---- What happened ----
    static std::vector<nlohmann::json> Trace() {
        std::vector<nlohmann::json> out;
        std::istringstream lines(engine::Trace::captured());
        for (std::string line; std::getline(lines, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The trace's lines of one event that also hold `field` = `value` (any line of the event when
    // the field is empty), from line `from` on.
    static std::vector<nlohmann::json> TraceOf(const std::string& event, const std::string& field = "",
                                               const nlohmann::json& value = nullptr, size_t from = 0) {
        std::vector<nlohmann::json> all = Trace(), out;
        for (size_t i = from; i < all.size(); ++i) {
            const nlohmann::json& j = all[i];
            if (j.value("event", "") != event) continue;
            if (!field.empty() && (!j.contains(field) || j[field] != value)) continue;
            out.push_back(j);
        }
        return out;
    }
    static size_t TraceSize() { return Trace().size(); }
    // The payloads of a bus message posted from trace line `from` on.
    static std::vector<nlohmann::json> Posts(const std::string& name, size_t from = 0) {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& j : TraceOf("bus", "name", name, from))
            out.push_back(j["payload"]);
        return out;
    }
    // Interstitial requests of an event type from trace line `from` on.
    static size_t Interstitials(const std::string& eventType, size_t from = 0) {
        size_t n = 0;
        for (const nlohmann::json& j : TraceOf("ad", "request", "interstitial", from))
            n += j.value("eventType", "") == eventType;
        return n;
    }
    static std::vector<std::string> Sounds(size_t from = 0) {
        std::vector<std::string> out;
        for (const nlohmann::json& j : TraceOf("sound", "", nullptr, from))
            out.push_back(j.value("name", ""));
        return out;
    }
    bool Logged(engine::LogType type, const std::string& part) const {
        for (const auto& [t, m] : logs) {
            if (t == type && m.find(part) != std::string::npos) return true;
        }
        return false;
    }

    engine::platform::AdSimulatorSettings settings;
    ContentOverlay content;
    TempDir data;
    std::unique_ptr<engine::platform::PlatformServices> services;
    std::unique_ptr<engine::World> world;
    double realtime = 0;
    std::vector<std::pair<engine::LogType, std::string>> logs;

private:
    int m_log = 0;
};

}  // namespace peckish::test
