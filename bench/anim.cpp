// One advance of 1,000 live tweens, as the world's animation pass runs it after the updates: endless
// in-out quadratic yo-yo slides of world x (the level's sliding blocks, coins and rings), on objects
// at the top of the scene and on children of a moved, scaled level root, and a mix with scale pulses.

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Tweens.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/World.h"

namespace {

constexpr int kTweens = 1000;
constexpr double kFrame = 1.0 / 60.0;

enum class Layout { TopLevel, UnderLevelRoot, MixedWithScale };

void BM_AdvanceTweens(benchmark::State& state, Layout layout) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::World world;
    engine::Transform* root = nullptr;
    if (layout != Layout::TopLevel) {
        root = world.CreateObject("LevelRoot")->transform();
        root->SetPosition({0, 2, 0});
        root->SetLocalScale({1, 1.5f, 1});
    }
    for (int i = 0; i < kTweens; ++i) {
        engine::Transform* t = world.CreateObject("Coin", root)->transform();
        t->SetPosition({-3, 0.5f * i, 6});
        if (layout == Layout::MixedWithScale && i % 4 == 0) {
            engine::Tweens::Scale(t, 1.1f, 0.2f)->SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            engine::Tweens::MoveX(t, 3, 1)
                ->SetEase(engine::Ease::InOutQuad)
                ->SetLoops(-1, engine::LoopType::Yoyo)
                ->SetDelay(0.1f * (i % 10));
        }
    }
    auto& system = world.GetSystem<engine::AnimationSystem>();
    double clock = 0;
    for (int i = 0; i < 120; ++i) {  // past every delay, into the steady state
        clock += kFrame;
        engine::Time::BeginFrame(kFrame, clock);
        system.Animate(engine::Time::deltaTime());
    }
    for (auto _ : state) {
        clock += kFrame;
        engine::Time::BeginFrame(kFrame, clock);
        system.Animate(engine::Time::deltaTime());
    }
    if (system.tweenCount() != static_cast<size_t>(kTweens)) state.SkipWithError("tweens died");
    state.counters["tweens"] = static_cast<double>(system.tweenCount());
    state.counters["ns/tween"] =
        benchmark::Counter(static_cast<double>(kTweens),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_AdvanceTweens, TopLevel, Layout::TopLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdvanceTweens, UnderLevelRoot, Layout::UnderLevelRoot)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdvanceTweens, MixedWithScale, Layout::MixedWithScale)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
