#pragma once
// A scene for the screen tests: "/UIRoot" with the three canvases and the UI camera laid out for a
// 540 x 960 phone, the content root of the build (fixture templates, text tables, font maps), a
// fresh bus and UI manager, and the log and trace of the test collected.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Trace.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "game/config/ConfigManager.h"
#include "game/core/MessageCenter.h"
#include "game/services/ResourceManager.h"
#include "game/services/Scheduler.h"
#include "game/ui/UIManager.h"
#include "tests/ui/UiTestSupport.h"

namespace peckish::test {

class ScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
        engine::Layers::Project().SetName(31, "HideUI");
        bottom = MakeCanvas("BottomCanvas", 0);
        middle = MakeCanvas("MiddleCanvas", 10);
        top = MakeCanvas("TopCanvas", 20);
        for (engine::GameObject* c : {root, bottom, middle, top})
            c->SetLayer(engine::Layers::UI);
        engine::GameObject* camera = world.CreateObject("UICamera", root->transform());
        camera->AddComponent<engine::Camera>()->SetClearFlags(engine::CameraClear::DepthOnly);
        main = world.CreateObject("Main");
        main->AddComponent<ResourceManager>();
        MessageCenter::Instance().Initialize();
        Scheduler::Instance().Reset();
        UIManager::Instance().Reset();
        engine::Trace::SetCapture(true);
        m_logHandler = engine::Log::AddHandler(
            [this](const std::string& m, const std::string&, engine::LogType t) { logs.emplace_back(t, m); });
    }
    void TearDown() override {
        UIManager::Instance().Reset();
        engine::Log::RemoveHandler(m_logHandler);
        engine::Trace::SetCapture(false);
        UiTest::TearDown();
    }

    // The text tables of the content, as start-up loads them (the skin table is not wanted here).
    static void LoadTexts() {
        ConfigManager& config = ConfigManager::Instance();
        config.SetBytesProvider(nullptr);
        config.SetSkinTableHandler([](const Assets::Config::SkinConfigDataConfig&) {});
        ASSERT_TRUE(config.LoadConfig());
    }

    bool Logged(engine::LogType type, const std::string& message) const {
        for (const auto& [t, m] : logs)
            if (t == type && m == message) return true;
        return false;
    }
    // Lines of the trace with this event, as written.
    static std::vector<std::string> TraceLines(const std::string& event) {
        std::vector<std::string> out;
        const std::string& all = engine::Trace::captured();
        const std::string key = "\"event\":\"" + event + "\"";
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            if (line.find(key) != std::string::npos) out.push_back(line);
            start = end + 1;
        }
        return out;
    }

    engine::GameObject* bottom = nullptr;
    engine::GameObject* middle = nullptr;
    engine::GameObject* top = nullptr;
    engine::GameObject* main = nullptr;
    std::vector<std::pair<engine::LogType, std::string>> logs;

private:
    int m_logHandler = 0;
};

}  // namespace peckish::test
