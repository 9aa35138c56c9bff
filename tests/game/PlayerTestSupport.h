#pragma once
// Shared pieces of the player tests: the player demo scene on the build's content (its demo driver
// switched off), the mechanical player template created and initialised the way the game controller
// does it, levels built from records written in the test, and the pointer driven through the
// engine's input queue, one frame of 1/60 s at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/core/MessageCenter.h"
#include "game/core/MessageID.h"
#include "game/level/LevelConfig.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/level/TowerLayout.h"
#include "game/player/CameraControll.h"
#include "game/player/PlayerControll.h"
#include "game/player/PlayerDemo.h"
#include "game/progress/PlayerData.h"
#include "tests/support/TempDir.h"

namespace peckish::player_test {

// Block indices of the demo scene's GameData.Blocks.
enum Block {
    Unit = BlockIndex::Unit,
    Wood = 1,
    Stone = 2,
    CrateBlock = 3,
    Glass = BlockIndex::Glass,
    DeadZone = 5,
    Target = BlockIndex::Target
};

class PlayerTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Random::Seed(3);
        engine::Screen::SetSize(540, 960);
        engine::Trace::SetCapture(true);
        engine::PreferenceStore::Default().Open(dir.path().string());
        engine::PreferenceStore::Default().DeleteAll();
        MessageCenter::Instance().Initialize();
        LevelHooks::Reset();
        m_log = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            (t == engine::LogType::Error ? errors : infos).push_back(m);
        });
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
        std::string error;
        ASSERT_TRUE(world.LoadScene("Scenes/PlayerDemo", &error)) << error;
        // The tests drive the player themselves.
        if (auto* demo = world.FindObjectOfType<PlayerDemo>()) demo->SetEnabled(false);
        data = GameData::Instance();
        maker = LevelMaker::Instance();
        camera = data->CameraRoot->GetComponent<CameraControll>();
        PlayerData::Instance()->LoadData();
        ASSERT_TRUE(data && maker && camera);
    }
    void TearDown() override {
        engine::Log::RemoveHandler(m_log);
        engine::Trace::SetCapture(false);
        engine::Input::Reset();
        LevelHooks::Reset();
        engine::PreferenceStore::Default().Close();
        engine::Resources::UnloadAll();
    }

    // The player as the game controller makes it, on `level` (bottom to top: block index, size).
    PlayerControll* MakePlayer(const std::vector<std::pair<int, float>>& level = {{Wood, 6}, {Wood, 30}}) {
        auto source = engine::Resources::Load<engine::Template>("Prefabs/Player/PlayerBase");
        EXPECT_TRUE(source);
        if (!source) return nullptr;
        player = world.Instantiate(*source)->GetComponent<PlayerControll>();
        player->levelBuilder = [this](int) { maker->MakeLevelFromConfig(record); };
        player->InitPlayer();
        SetLevel(level);
        player->PrepareLevel(1);
        return player;
    }
    void SetLevel(const std::vector<std::pair<int, float>>& blocks) {
        record = LevelConfig();
        for (auto [k, s] : blocks)
            record.ItemList.push_back({k, s, 0, 0, 1, 0});
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_clock += kFrame;
            world.Tick(kFrame, m_clock);
        }
    }
    void Press(float x, float y) { engine::Input::Queue({engine::InputEvent::Type::Press, {x, y}}); }
    void Move(float x, float y) { engine::Input::Queue({engine::InputEvent::Type::Move, {x, y}}); }
    void Release(float x, float y) { engine::Input::Queue({engine::InputEvent::Type::Release, {x, y}}); }
    // A press, a drag down by `pixels` over a few frames and a release.
    void Drag(float pixels) {
        Press(270, 480);
        Frames();
        Move(270, 480 - pixels / 2);
        Frames();
        Move(270, 480 - pixels);
        Frames();
        Release(270, 480 - pixels);
        Frames();
    }
    void Tap() {
        Press(270, 480);
        Release(270, 480);
        Frames();
    }
    // Frames until `done` holds (at most `limit`); whether it did.
    template <class F>
    bool FramesUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames();
        }
        return done();
    }

    engine::Rigidbody* Body() const { return player->ballRigidBody.get(); }
    engine::Collider* BallCollider() const {
        return Body()->gameObject()->GetComponentInChildren<engine::Collider>(true);
    }
    BallState State() const { return player->GetBallState(); }
    // The first non-destroyed child of the level root whose name starts with `name`.
    engine::GameObject* Piece(const std::string& name) const {
        for (engine::Transform* t : data->LevelRoot->transform()->children()) {
            engine::GameObject* go = t->gameObject();
            if (!go->destroyPending() && go->name().rfind(name, 0) == 0) return go;
        }
        return nullptr;
    }

    // Trace lines of one kind, and the bus messages and sounds among them.
    static std::vector<nlohmann::json> TraceOf(const std::string& event) {
        std::vector<nlohmann::json> out;
        const std::string& text = engine::Trace::captured();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            nlohmann::json j = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
            if (!j.is_discarded() && j.value("event", "") == event) out.push_back(j);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
    // Payloads of the bus message `id` posted since the last ClearTrace.
    static std::vector<std::vector<double>> Posted(uint32_t id) {
        std::vector<std::vector<double>> out;
        for (const nlohmann::json& j : TraceOf("bus")) {
            if (j["id"].get<uint32_t>() != id) continue;
            std::vector<double> payload;
            for (const auto& v : j["payload"])
                payload.push_back(v.get<double>());
            out.push_back(payload);
        }
        return out;
    }
    static std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const nlohmann::json& j : TraceOf("sound"))
            out.push_back(j["name"].get<std::string>());
        return out;
    }
    static void ClearTrace() {
        engine::Trace::SetCapture(false);
        engine::Trace::SetCapture(true);
    }
    // Vibrations sent to the phone's plug-in, as "milliseconds/amplitude".
    std::vector<std::string> Shocks() {
        std::vector<std::string> out;
        for (const auto& call : services.java().calls()) {
            if (call.member == "StartShock")
                out.push_back(call.args.at(0).ToString() + "/" + call.args.at(1).ToString());
        }
        return out;
    }
    bool Logged(const std::string& line) const {
        for (const auto& list : {infos, errors}) {
            for (const std::string& l : list)
                if (l == line) return true;
        }
        return false;
    }

    test::TempDir dir;
    engine::platform::PlatformServices services{engine::platform::DeviceProfile::Default(), {}};
    engine::World world;
    GameData* data = nullptr;
    LevelMaker* maker = nullptr;
    CameraControll* camera = nullptr;
    PlayerControll* player = nullptr;
    LevelConfig record;
    std::vector<std::string> errors;
    std::vector<std::string> infos;

private:
    int m_log = 0;
    double m_clock = 0;
};

}  // namespace peckish::player_test
