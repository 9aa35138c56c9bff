// One headless frame of the whole game on the main scene, as `./play --headless` runs it: the bird
// hanging at the start of level 1, and the game with the bird launched every three seconds (charge,
// flight, fall and the level prepared again), physics, screens and ads included. And the world's
// check on the same scene, which the tests run after every frame.

#include <benchmark/benchmark.h>

#include <string>

#include "app/runner/GameRunner.h"
#include "engine/io/Application.h"
#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "game/player/PlayerControll.h"
#include "game/progress/PlayerData.h"
#include "game/ui/UIManager.h"

namespace {

using peckish::app::GameRunner;
using peckish::app::Options;

std::unique_ptr<GameRunner> StartGame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Options options;
    options.headless = true;
    options.frames = 0;
    auto runner = std::make_unique<GameRunner>(options);
    std::string error;
    if (!runner->Setup(&error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    engine::Application::SetPlaying(true);
    for (int i = 0; i < 60; ++i)
        runner->HeadlessFrame();
    return runner;
}

void Pointer(engine::InputEvent::Type type, float y) {
    engine::InputEvent e;
    e.type = type;
    e.position = {270, y};
    engine::Input::Queue(e);
}

void BM_GameFrameBirdHanging(benchmark::State& state) {
    std::unique_ptr<GameRunner> runner = StartGame(state);
    if (!runner) return;
    for (auto _ : state)
        runner->HeadlessFrame();
}
BENCHMARK(BM_GameFrameBirdHanging)->Unit(benchmark::kMicrosecond);

void BM_GameFrameWithLaunches(benchmark::State& state) {
    std::unique_ptr<GameRunner> runner = StartGame(state);
    if (!runner) return;
    int64_t frame = 0;
    for (auto _ : state) {
        // A drag of 180 pixels down and a release, every 180 frames.
        switch (frame++ % 180) {
            case 0:
                Pointer(engine::InputEvent::Type::Press, 480);
                break;
            case 10:
                Pointer(engine::InputEvent::Type::Move, 300);
                break;
            case 30:
                Pointer(engine::InputEvent::Type::Release, 300);
                break;
            case 170:
                // Back to the start after the fall, as the fail screen's restart does.
                peckish::UIManager::Instance().CloseGameUI("FailUI");
                if (peckish::PlayerControll* player = peckish::PlayerControll::Instance())
                    player->PrepareLevel(peckish::PlayerData::Instance()->CurrentEnterLv());
                break;
            default:
                break;
        }
        runner->HeadlessFrame();
    }
}
BENCHMARK(BM_GameFrameWithLaunches)->Unit(benchmark::kMicrosecond);

// The world's check on the main scene with level N built (its objects and behaviours, the screens, the
// physics world), as the tests run it after every frame.
void BM_WorldCheck(benchmark::State& state) {
    std::unique_ptr<GameRunner> runner = StartGame(state);
    if (!runner) return;
    if (peckish::PlayerControll* player = peckish::PlayerControll::Instance())
        player->PrepareLevel(static_cast<int>(state.range(0)));
    runner->HeadlessFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(runner->world().Validate());
    state.counters["objects"] = static_cast<double>(runner->world().objectCount());
}
BENCHMARK(BM_WorldCheck)->Arg(1)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
