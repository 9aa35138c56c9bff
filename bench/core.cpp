// Engine core and game services: a frame of idle behaviours, a scheduler tick, cloning a template.

#include <benchmark/benchmark.h>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/services/Scheduler.h"

namespace {

class Idle : public engine::Behaviour {
public:
    float value = 1;
    float sum = 0;
    // The running sum gives each update a small read and write on its own object.
    void Update() override { sum += value; }
};

// A behaviour with ten serialised fields, two of them references inside its template; each block
// of the benchmark's template also has a mesh renderer and a box collider.
class Block : public engine::Behaviour {
public:
    int a = 1, b = 2, c = 3;
    float d = 4, e = 5, f = 6;
    std::string name = "block";
    glm::vec3 offset{1, 2, 3};
    engine::Ref<engine::GameObject> hole;
    engine::Ref<engine::Transform> top;
    // The names given to the visitor are the keys a template uses: BlockTemplate below sets "hole"
    // and "top" by these strings, so a rename must be made in both places.
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
        v("c", c);
        v("d", d);
        v("e", e);
        v("f", f);
        v("name", name);
        v("offset", offset);
        v("hole", hole);
        v("top", top);
    }
};
ENGINE_COMPONENT(Block);

void BM_IdleBehavioursFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World world;
    for (int i = 0; i < 1000; ++i)
        world.CreateObject("Idle")->AddComponent<Idle>();
    // One tick before the loop keeps the cost of the very first frame out of the measurement.
    world.Tick(1.0 / 60, 0);
    for (auto _ : state)
        world.Tick(1.0 / 60, 0);
}
BENCHMARK(BM_IdleBehavioursFrame);

struct Target {
    int calls = 0;
    void Fire() { ++calls; }
};

void BM_SchedulerTick1000Timers(benchmark::State& state) {
    // The clock is static and outlives this function, which the library may run several times, so
    // each run resets it.
    engine::Time::Reset();
    peckish::Scheduler scheduler;
    // Sized once and not resized afterwards: the timers are bound to the addresses of its
    // elements, which a reallocation would move.
    std::vector<Target> targets(1000);
    // Looping timers spread over the next second; a few fall due each tick, as in play.
    for (int i = 0; i < 1000; ++i)
        scheduler.AddTimer(0.001f * static_cast<float>(i + 1), true,
                           peckish::OnScheduler::Bind<&Target::Fire>(&targets[i]));
    // Delays run from 0.001 to 1 s and a tick is about 0.0167 s, so the 16 shortest are under one
    // tick and the longest spans 60.
    for (auto _ : state) {
        engine::Time::BeginFrame(1.0 / 60, 0);
        scheduler.Update();
    }
}
BENCHMARK(BM_SchedulerTick1000Timers);

nlohmann::json BlockTemplate() {
    nlohmann::json root = {{"name", "Tower"}, {"children", nlohmann::json::array()}};
    // 99 blocks and the root make the 100 objects. Each hole names the next block and the last
    // wraps round, (98 + 1) % 99 = 0, so the references form a ring.
    for (int i = 0; i < 99; ++i) {
        root["children"].push_back({{"name", "Block" + std::to_string(i)},
                                    {"position", {0, i, 0}},
                                    {"components",
                                     {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"color", "#8B5A2B"}},
                                      {{"type", "BoxCollider"}, {"size", {2, 1, 1}}},
                                      {{"type", "Block"},
                                       {"hole", {{"ref", "Block" + std::to_string((i + 1) % 99)}}},
                                       {"top", {{"ref", ""}}}}}}});
    }
    return root;
}

void BM_Clone100ObjectTemplate(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World world;
    std::string error;
    // Parsing happens once, outside the loop, so only Instantiate is timed.
    auto tree = engine::ParseTemplate(BlockTemplate(), "bench", &error);
    engine::Template tower("Bench/Tower", std::move(*tree));
    for (auto _ : state) {
        engine::GameObject* clone = world.Instantiate(tower);
        // Destroying the clone is left out of the time, yet must happen on each pass, or the world
        // would grow by 100 objects an iteration.
        state.PauseTiming();
        world.DestroyImmediate(clone);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone100ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
