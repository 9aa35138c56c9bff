#pragma once
// Shared pieces of the level tests: a stand-in for the player controller that the level objects
// talk to, a test ball, captured logs and trace lines, and two worlds: the game's own level scene
// on the build's content, and a small built-in scene with blocks whose heights the test chooses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/config/ConfigManager.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/core/GameData.h"
#include "game/core/MessageCenter.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/TowerLayout.h"
#include "tests/support/TempDir.h"

namespace peckish::level_test {

// The player controller as far as the level sees it: the test sets its state and positions, and
// reads the calls the level made.
class TestPlayer : public engine::Behaviour, public LevelPlayer {
public:
    BallState state = BallState::BallState_Start;
    glm::vec3 ballPosition{0.0f};    // used while there is no body
    glm::vec3 playerPosition{0.0f};  // the controller object's position
    engine::Ref<engine::Rigidbody> body;
    int gameFails = 0;
    int endGameShows = 0;
    int reduceYRots = 0;
    std::vector<float> checkpointHeights;

    BallState GetBallState() const override { return state; }
    glm::vec3 GetBallPosition() const override { return body ? body->position() : ballPosition; }
    glm::vec3 GetPlayerPosition() const override { return playerPosition; }
    engine::Rigidbody* GetBallBody() const override { return body.get(); }
    void OnGameFail() override { ++gameFails; }
    void OnCollideToCheckPointPlat(float pos) override { checkpointHeights.push_back(pos); }
    void ReduceYRot() override { ++reduceYRots; }
    void EndGameShow() override {
        ++endGameShows;
        state = BallState::BallSate_JumpToFloor;
    }
};

// Everything the level logs and traces while a test runs, and the hooks reset around it.
class LevelTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Random::Seed(7);
        engine::Trace::SetCapture(true);
        MessageCenter::Instance().Initialize();
        LevelHooks::Reset();
        // Each test starts without a level index; the content's is loaded on demand.
        m_savedIndex = std::move(ConfigManager::Instance().LevelIndexData);
        for (int i = 0; i < 32; ++i)
            m_matrix[i] = engine::Layers::Project().CollisionMask(i);
        m_log = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            (t == engine::LogType::Error ? errors : infos).push_back(m);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHandler(m_log);
        engine::Trace::SetCapture(false);
        LevelHooks::Reset();
        ConfigManager::Instance().LevelIndexData = std::move(m_savedIndex);
        engine::Layers& layers = engine::Layers::Project();
        for (int a = 0; a < 32; ++a) {
            for (int b = 0; b < 32; ++b)
                layers.SetCollide(a, b, (m_matrix[a] >> b) & 1u);
        }
        engine::Resources::UnloadAll();
    }

    // Frames of one fixed physics step each.
    void Frames(engine::World& world, int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_clock += engine::Time::fixedDeltaTime;
            world.Tick(engine::Time::fixedDeltaTime, m_clock);
        }
    }

    // The trace's lines of one kind ("sound", "bus").
    static std::vector<nlohmann::json> TraceOf(const std::string& event) {
        std::vector<nlohmann::json> out;
        std::string text = engine::Trace::captured();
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
    // The names of the sounds asked for.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const nlohmann::json& j : TraceOf("sound"))
            out.push_back(j["name"].get<std::string>());
        return out;
    }
    // The bus messages posted, as [id, payload...].
    static std::vector<std::vector<double>> Messages() {
        std::vector<std::vector<double>> out;
        for (const nlohmann::json& j : TraceOf("bus")) {
            std::vector<double> m{j["id"].get<double>()};
            for (const auto& v : j["payload"])
                m.push_back(v.get<double>());
            out.push_back(m);
        }
        return out;
    }

    // A test ball on the player's side: a dynamic sphere named "Sphere" on layer "Default".
    static engine::Rigidbody* Ball(engine::World& world, const glm::vec3& at, float radius = 0.5f) {
        engine::GameObject* go = world.CreateObject("Sphere");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetSleepThreshold(0);
        return body;
    }
    // The stand-in player, registered with the level.
    static TestPlayer* Player(engine::World& world) {
        auto* player = world.CreateObject("Player")->AddComponent<TestPlayer>();
        LevelHooks::SetPlayer(player);
        return player;
    }

    std::vector<std::string> errors;
    std::vector<std::string> infos;

private:
    int m_log = 0;
    uint32_t m_matrix[32] = {};
    std::unique_ptr<Assets::Config::LevelIndexDataConfig> m_savedIndex;
    double m_clock = 0;
};

// The game's level scene (Scenes/LevelTest) on the build's content.
class LevelSceneTest : public LevelTestBase {
protected:
    void SetUp() override {
        LevelTestBase::SetUp();
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
        std::string error;
        ASSERT_TRUE(world.LoadScene("Scenes/LevelTest", &error)) << error;
        data = GameData::Instance();
        maker = LevelMaker::Instance();
        ASSERT_TRUE(data && maker);
    }

    // A clone of a piece template under the level root.
    engine::GameObject* Spawn(const std::string& path, const glm::vec3& at) {
        auto source = engine::Resources::Load<engine::Template>(path);
        EXPECT_TRUE(source) << path;
        if (!source) return nullptr;
        engine::GameObject* go = world.Instantiate(*source, data->LevelRoot->transform(), false);
        go->transform()->SetPosition(at);
        return go;
    }

    engine::World world;
    GameData* data = nullptr;
    LevelMaker* maker = nullptr;
};

// A built-in scene: GameData with block templates of chosen heights (each a root at z = 4 with a
// wood collider "WholeBase" of that height; 0, 11 and 12 with kinematic bodies, 6 with a "target"),
// the end markers, legs, coin, ring, chest and branch templates, and a folder of its own for level
// records and whole-level templates.
class LevelBuildTest : public LevelTestBase {
protected:
    // Native heights of blocks 0 to 12: 4 is the glass pane and 8 a decoration, both of height 0.
    static constexpr int kHeights[13] = {1, 4, 3, 2, 0, 2, 3, 2, 0, 2, 2, 2, 2};

    void SetUp() override {
        LevelTestBase::SetUp();
        engine::Layers& layers = engine::Layers::Project();
        const char* names[] = {"Wood",  "Stone", "DeadZone", "PowerZone",
                               "Crate", "Floor", "Pickup",   "Debris"};
        for (int i = 0; i < 8; ++i)
            layers.SetName(8 + i, names[i]);
        engine::Resources::SetRoot(dir.path());
        engine::GameObject* main = world.CreateObject("Main");
        data = main->AddComponent<GameData>();
        for (const char* name : {"LevelRoot", "EndRingRoot", "EndPlatRoot", "LeftLeg", "RightLeg"})
            objects[name] = world.CreateObject(name);
        objects["EndRingRoot"]->transform()->SetPosition({0, 4, 0});
        objects["EndPlatRoot"]->transform()->SetPosition({0, 4, 4});
        objects["LeftLeg"]->transform()->SetPosition({-3.3f, 0, 4});
        objects["RightLeg"]->transform()->SetPosition({3.3f, 0, 4});
        data->LevelRoot = objects["LevelRoot"];
        data->EndRingRoot = objects["EndRingRoot"];
        data->EndPlatRoot = objects["EndPlatRoot"];
        data->LeftLeg = objects["LeftLeg"];
        data->RightLeg = objects["RightLeg"];
        for (int k = 0; k < 13; ++k) {
            data->Blocks.push_back(Block(k));
            data->BlockHeight.push_back(kHeights[k]);
        }
        data->GoldPrefab = Piece(
            "Gold",
            {{"name", "Gold"}, {"position", {0.5, 0, 0}}, {"components", {{{"type", "CoinControll"}}}}});
        data->ScoreRingPrefab = Piece("Ring", {{"name", "Ring"},
                                               {"position", {0.25, 0, 0}},
                                               {"components", {{{"type", "ScoreRingControll"}}}}});
        data->TreasureChestPrefab = Piece("Chest", {{"name", "Chest"}});
        data->BranchList = {Piece("Branch", {{"name", "Branch"}, {"position", {9, 9, 9}}}),
                            Piece("Twig", {{"name", "Twig"}, {"position", {8, 8, 8}}})};
        maker = main->AddComponent<LevelMaker>();
    }

    // A template made from JSON in the test, kept under `name`.
    engine::AssetRef<engine::Template> Piece(const std::string& name, const nlohmann::json& json) {
        std::string error;
        std::optional<engine::ObjectTree> tree = engine::ParseTemplate(json, name, &error);
        EXPECT_TRUE(tree) << error;
        return engine::AssetRef<engine::Template>(std::make_shared<engine::Template>(name, std::move(*tree)));
    }
    engine::AssetRef<engine::Template> Block(int k) {
        const float h = static_cast<float>(kHeights[k]);
        nlohmann::json whole = {{"name", "WholeBase"},
                                {"layer", "Wood"},
                                {"position", {0, h / 2, 0}},
                                {"scale", {5, std::max(h, 0.2f), 5}},
                                {"components", {{{"type", "BoxCollider"}}}}};
        nlohmann::json root = {{"name", "B" + std::to_string(k)}, {"position", {0, 0, 4}}};
        root["children"].push_back(whole);
        if (BlockIndex::Moves(k))
            root["components"].push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
        if (k == BlockIndex::Target) root["children"].push_back({{"name", "target"}, {"scale", {1, 1, 1}}});
        return Piece("B" + std::to_string(k), root);
    }

    // Writes a file under the scene's own content folder.
    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::path file = dir.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A level record with the given blocks (index, size) and base settings.
    static LevelConfig Record(std::vector<std::pair<int, float>> blocks, BaseInfo base = {}) {
        LevelConfig config;
        for (auto [k, s] : blocks)
            config.ItemList.push_back({k, s, 0, 0, 1, 0});
        config.baseInfo = base;
        return config;
    }

    // The children of the level root, in order of creation.
    std::vector<engine::GameObject*> Built() const {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : objects.at("LevelRoot")->transform()->children()) {
            if (!t->gameObject()->destroyPending()) out.push_back(t->gameObject());
        }
        return out;
    }
    std::vector<engine::GameObject*> Named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* go : Built()) {
            if (go->name().rfind(name, 0) == 0) out.push_back(go);
        }
        return out;
    }
    // Clears the level as the player controller does before a build.
    void Clear() {
        for (engine::GameObject* go : Built())
            world.Destroy(go);
        world.FlushDestroyed();
    }

    test::TempDir dir;
    engine::World world;
    GameData* data = nullptr;
    LevelMaker* maker = nullptr;
    std::map<std::string, engine::GameObject*> objects;
};

}  // namespace peckish::level_test
