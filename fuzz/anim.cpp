// Fuzz target of the animation asset readers: every input is read both as an animator controller
// and as an animation clip. Either reading fails with an error naming the file, or what it read
// plays: a controller on an animator (every trigger and bool set, every state played), a clip as the
// only state of a controller, each on an object with a child for every curve's path, in a world
// running a few frames.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kLabel = "Prefabs/fuzz.controller";

// An object with the children the curves name (each path's first name), playing the controller.
void Play(const std::shared_ptr<engine::AnimatorController>& controller) {
    engine::World world;
    engine::GameObject* go = world.CreateObject("Animated");
    for (const engine::AnimatorLayer& layer : controller->layers()) {
        for (const engine::AnimatorState& state : layer.states) {
            if (!state.clip) continue;
            for (const engine::ClipCurve& curve : state.clip->curves()) {
                std::string child = curve.path.substr(0, curve.path.find('/'));
                if (!child.empty() && !go->transform()->Find(child))
                    world.CreateObject(child, go->transform());
            }
        }
    }
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(controller);
    double now = 0;
    auto frame = [&] { world.Tick(1.0 / 30.0, now += 1.0 / 30.0); };
    frame();
    for (const engine::AnimatorParameter& p : controller->parameters()) {
        animator->SetTrigger(p.name);
        animator->SetBool(p.name, true);
    }
    frame();
    for (const engine::AnimatorLayer& layer : controller->layers())
        for (const engine::AnimatorState& state : layer.states) {
            animator->Play(state.name, -1, 0.5f);
            frame();
        }
}

bool RefusedWithLabel(const std::string& error) {
    return error.rfind(std::string(kLabel) + ": ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    // Clip paths in a controller load from the game's own content.
    engine::Resources::SetRoot(PECKISH_SOURCE_CONTENT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Time::Reset();
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    if (auto controller = engine::AnimatorController::Parse(json, "fuzz", kLabel, &error)) {
        Play(controller);
    } else if (!RefusedWithLabel(error)) {
        std::abort();
    }
    error.clear();
    if (auto clip = engine::AnimationClip::Parse(json, "fuzz", kLabel, &error)) {
        engine::AnimatorState state{"clip", clip, 1.0f};
        engine::AnimatorLayer layer{"Base", 0, {state}, {}};
        Play(std::make_shared<engine::AnimatorController>("fuzz", std::vector<engine::AnimatorParameter>{},
                                                          std::vector<engine::AnimatorLayer>{layer}));
    } else if (!RefusedWithLabel(error)) {
        std::abort();
    }
    return 0;
}
