// Building a level of 60 blocks (with its coins, rings, glass, branches, end markers and chest) in
// the level scene and clearing it again, as a level preparation does: from a record at hand, with
// the start ray cast that makes physics take the new level in, and from the record's file.

#include <benchmark/benchmark.h>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/level/LevelConfig.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelMaker.h"
#include "game/level/PhysicsTuning.h"

namespace {

using peckish::GameData;
using peckish::LevelConfig;
using peckish::LevelMaker;

constexpr size_t kBlocks = 60;

struct Scene {
    engine::World world;
    GameData* data = nullptr;
    LevelMaker* maker = nullptr;
    LevelConfig record;  // the first of the game's records with 60 blocks or more, cut to 60
    int level = 0;       // its level number
    size_t blocks = 0;   // in the whole record
};

bool Open(Scene& scene, benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT_DEFAULT);
    std::string error;
    if (!scene.world.LoadScene("Scenes/LevelTest", &error) ||
        !peckish::LevelContent::UseContentLevelIndex(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    scene.data = GameData::Instance();
    scene.maker = LevelMaker::Instance();
    for (int n = 1; n <= 200 && !scene.level; ++n) {
        auto bytes = engine::Resources::Load<engine::BytesAsset>(std::string(LevelMaker::ConfigPath) +
                                                                 std::to_string(n));
        if (!bytes) continue;
        std::optional<LevelConfig> record = LevelConfig::Parse(bytes->text(), "", nullptr);
        if (record && record->ItemList.size() >= kBlocks) {
            scene.blocks = record->ItemList.size();
            record->ItemList.resize(kBlocks);
            scene.record = *record;
            scene.level = n;
        }
    }
    if (!scene.level) {
        state.SkipWithError("no record of 60 blocks");
        return false;
    }
    return true;
}

void Clear(Scene& scene) {
    for (engine::Transform* child : scene.data->LevelRoot->transform()->children())
        scene.world.Destroy(child->gameObject());
    scene.world.FlushDestroyed();
}

void BM_BuildAndClear(benchmark::State& state) {
    Scene scene;
    if (!Open(scene, state)) return;
    for (auto _ : state) {
        scene.maker->MakeLevelFromConfig(scene.record);
        Clear(scene);
    }
    state.SetLabel("level " + std::to_string(scene.level) + ", first 60 blocks");
}
BENCHMARK(BM_BuildAndClear)->Unit(benchmark::kMicrosecond);

void BM_BuildCastAndClear(benchmark::State& state) {
    Scene scene;
    if (!Open(scene, state)) return;
    engine::PhysicsWorld& physics = scene.world.GetSystem<engine::PhysicsWorld>();
    const uint32_t wall =
        engine::Layers::Project().GetMask({"Wood", "Stone", "DeadZone", "PowerZone", "Crate"});
    for (auto _ : state) {
        scene.maker->MakeLevelFromConfig(scene.record);
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(physics.Raycast(peckish::PhysicsTuning::BallStart, {0, 0, 1}, hit,
                                                 engine::Physics::Infinity, wall));
        Clear(scene);
    }
}
BENCHMARK(BM_BuildCastAndClear)->Unit(benchmark::kMicrosecond);

// The whole record level by number: the index lookup and the record file read and checked too.
void BM_MakeLevelAndClear(benchmark::State& state) {
    Scene scene;
    if (!Open(scene, state)) return;
    for (auto _ : state) {
        scene.maker->MakeLevel(scene.level);
        Clear(scene);
    }
    state.SetLabel("level " + std::to_string(scene.level) + ", " + std::to_string(scene.blocks) + " blocks");
}
BENCHMARK(BM_MakeLevelAndClear)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
