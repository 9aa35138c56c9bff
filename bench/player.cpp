// One headless frame of a whole level of the game with the bird in flight, physics included: the
// player demo scene on the game's level 1, the bird launched through the input layer and kept in
// the air between frames (outside the timing) so that every measured frame is a flight frame.

#include <benchmark/benchmark.h>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/MessageCenter.h"
#include "game/level/LevelContent.h"
#include "game/player/PlayerControll.h"
#include "game/player/PlayerDemo.h"

namespace {

using peckish::BallState;
using peckish::PlayerControll;

constexpr double kFrame = 1.0 / 60.0;

void BM_FlightFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT_DEFAULT);
    peckish::MessageCenter::Instance().Initialize();
    engine::World world;
    std::string error;
    if (!world.LoadScene("Scenes/PlayerDemo", &error) ||
        !peckish::LevelContent::UseContentLevelIndex(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (auto* demo = world.FindObjectOfType<peckish::PlayerDemo>()) demo->SetEnabled(false);
    auto source = engine::Resources::Load<engine::Template>("Prefabs/Player/PlayerBase");
    if (!source) {
        state.SkipWithError("no player template");
        return;
    }
    engine::GameObject* bird = world.Instantiate(*source);
    peckish::PlayerDemo::DressPlainBird(*bird);
    PlayerControll* player = bird->GetComponent<PlayerControll>();
    player->InitPlayer();
    player->PrepareLevel(1);

    double clock = 0;
    auto frame = [&] {
        clock += kFrame;
        world.Tick(kFrame, clock);
    };
    frame();
    engine::Input::Queue({engine::InputEvent::Type::Press, {270, 480}});
    frame();
    engine::Input::Queue({engine::InputEvent::Type::Move, {270, 440}});
    frame();
    engine::Input::Queue({engine::InputEvent::Type::Release, {270, 440}});
    frame();
    if (player->GetBallState() != BallState::BallState_Run) {
        state.SkipWithError("the bird did not launch");
        return;
    }
    engine::Rigidbody* body = player->GetBallBody();
    for (auto _ : state) {
        // Between 6 and 30 up, still rising: back to 6 with a fresh push when it has slowed down.
        if (body->velocity().y < 5 || body->position().y > 30) {
            state.PauseTiming();
            body->SetPosition({0, 6, 0});
            body->SetVelocity({0, 40, 0});
            state.ResumeTiming();
        }
        frame();
    }
    if (player->GetBallState() != BallState::BallState_Run) state.SkipWithError("the bird left its flight");
    state.SetLabel(std::to_string(world.objectCount()) + " objects, " +
                   std::to_string(world.GetSystem<engine::PhysicsWorld>().colliderCount()) + " colliders");
}
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
