#pragma once
// A world on the desktop's phone-side services for the ad layer's tests: the ad simulator with a
// chosen device profile and settings, the analytics sink in memory, the trace captured, and frames
// that tick the services and the scheduler as the program and the game controller do.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"
#include "game/ads/GameADManager.h"
#include "game/ads/VQ_AdsManager.h"
#include "game/ads/VQ_AdsPool.h"
#include "game/services/Scheduler.h"

namespace peckish::Assets::Script::Common::Ads {}

namespace peckish::test {

namespace ads = peckish::Assets::Script::Common::Ads;

class AdsFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    AdsFixture() {
        settings.initDelaySeconds = 1;
        settings.loadLatencySeconds = 2;
        settings.fillRate = 1;
        settings.headless = true;
    }

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
        engine::Trace::SetCapture(true);
        Scheduler::Instance().Reset();
        logId = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            logs.push_back({t, m});
        });
    }

    void TearDown() override {
        world.reset();
        services.reset();
        Scheduler::Instance().Reset();
        engine::platform::DeviceProfile::SetCurrent(engine::platform::DeviceProfile::Default());
        engine::Log::RemoveHandler(logId);
        engine::Trace::SetCapture(false);
        engine::Resources::UnloadAll();
        engine::Log::SetEcho(true);
    }

    // The services for a device profile ("phone", "desktop", ...) with `settings`, and an empty world.
    // The trace sees the service's events and the analytics events as the program wires them.
    void Install(const char* device = "phone") {
        // The old ones go first: worlds must end in the reverse order of their making.
        world.reset();
        services.reset();
        services = std::make_unique<engine::platform::PlatformServices>(
            *engine::platform::DeviceProfile::Find(device, nullptr), settings);
        services->ads().events().SetObserver(
            [](const engine::platform::AdEvent& e) { engine::Trace::Write("ad", e.ToJson()); });
        services->analytics().SetObserver([](const engine::platform::AnalyticsEvent& e) {
            engine::Trace::Write("analytics", {{"name", e.name}});
        });
        world = std::make_unique<engine::World>();
        world->SetFrameStartHook([this] {
            services->Tick(engine::Time::realtimeAsDouble());
            Scheduler::Instance().Update();
        });
    }

    void Frame() {
        realtime += kFrame;
        world->Tick(kFrame, realtime);
    }
    void RunFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            Frame();
    }
    // Frames until `done` holds, at most `seconds` of them; whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    engine::platform::AdSimulator& sim() { return services->ads(); }

    // ---- What happened ----
    bool Logged(const std::string& message) const {
        for (const auto& [type, m] : logs) {
            if (m == message) return true;
        }
        return false;
    }
    size_t CountLogged(const std::string& message) const {
        size_t n = 0;
        for (const auto& [type, m] : logs)
            n += m == message;
        return n;
    }
    std::vector<std::string> LogsFrom(size_t first) const {
        std::vector<std::string> out;
        for (size_t i = first; i < logs.size(); ++i)
            out.push_back(logs[i].second);
        return out;
    }
    std::vector<std::string> AnalyticsNames() const {
        std::vector<std::string> out;
        for (const auto& e : services->analytics().recent())
            out.push_back(e.name);
        return out;
    }
    // The calls the game made on the service with this name, in order, as their ad units.
    std::vector<std::string> Calls(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : sim().calls()) {
            if (c.name == name) out.push_back(c.adUnitId);
        }
        return out;
    }
    static std::vector<nlohmann::json> TraceLines() {
        std::vector<nlohmann::json> out;
        std::istringstream lines(engine::Trace::captured());
        for (std::string line; std::getline(lines, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }

    engine::platform::AdSimulatorSettings settings;
    std::unique_ptr<engine::platform::PlatformServices> services;
    std::unique_ptr<engine::World> world;
    double realtime = 0;
    std::vector<std::pair<engine::LogType, std::string>> logs;
    int logId = 0;
};

// The same with the placement policy started as the game controller starts it, and its two events watched.
class AdsPolicyFixture : public AdsFixture {
protected:
    void TearDown() override {
        GameADManager::eventAwardVideoCallBack.Unsubscribe(rewardId);
        GameADManager::eventAwardVideoClose.Unsubscribe(closeId);
        AdsFixture::TearDown();
    }

    // The services, a "Main" object, and the policy found and initialised.
    GameADManager* Start(const char* device = "phone") {
        Install(device);
        world->CreateObject("Main");
        GameADManager* policy = GameADManager::instance();
        policy->Initialize();
        return policy;
    }

    // What the two events report goes to `outcomes`: "reward free", "close cut rewarded", ...
    void WatchOutcomes() {
        rewardId = GameADManager::eventAwardVideoCallBack.Subscribe(
            [this](const std::string& type) { outcomes.push_back("reward " + type); });
        closeId =
            GameADManager::eventAwardVideoClose.Subscribe([this](const std::string& type, bool rewarded) {
                outcomes.push_back("close " + type + (rewarded ? " rewarded" : " unrewarded"));
            });
    }

    static ads::VQ_AdsManager* Manager() { return ads::VQ_AdsManager::Instance(); }

    std::vector<std::string> outcomes;
    int rewardId = 0;
    int closeId = 0;
};

}  // namespace peckish::test
