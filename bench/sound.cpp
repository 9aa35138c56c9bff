// Sound effects: a request that takes a free pooled source and plays, and one the throttle drops.
// The output is whatever the machine opens (set ALSOFT_DRIVERS=null for the null device); with none
// the sources keep time silently, as in headless runs.

#include <benchmark/benchmark.h>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/scene/World.h"
#include "game/services/SoundManager.h"

namespace {

constexpr int kPool = 64;
const char* const kClips[] = {"hit", "hiton", "broken", "release"};

struct Game {
    engine::World world;
    peckish::SoundManager* sound = nullptr;
    double now = 1.0;

    Game() {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT_DEFAULT);
        world.CreateObject("Main");
        sound = peckish::SoundManager::Instance();
        sound->Initialize();
        sound->AddPool(kPool);
        for (const char* clip : kClips)
            sound->PlaySound(clip, 1, 1);  // loads and caches the clips
        ReleaseAll();
    }
    // Moves the real-time clock past every one-shot's end and lets the manager take them back.
    void ReleaseAll() {
        now += 10.0;
        world.Tick(1.0 / 60, now);
    }
};

void BM_PlaySoundFreeSource(benchmark::State& state) {
    Game game;
    size_t i = 0;
    for (auto _ : state) {
        if (game.sound->idleSourceCount() == 0) {
            state.PauseTiming();
            game.ReleaseAll();
            state.ResumeTiming();
        }
        game.now += 0.2;  // past the clip's interval
        engine::Time::BeginFrame(0.0, game.now);
        game.sound->PlaySound(kClips[i++ % std::size(kClips)], 1, 1);
    }
}
BENCHMARK(BM_PlaySoundFreeSource);

void BM_PlaySoundThrottled(benchmark::State& state) {
    Game game;
    game.sound->PlaySound("hit", 1, 1);
    for (auto _ : state)
        game.sound->PlaySound("hit", 1, 1);
}
BENCHMARK(BM_PlaySoundThrottled);

}  // namespace

BENCHMARK_MAIN();
