/*
 * Builds tweens and hands them to the animation system of the world they run in. Makers with a
 * target go through Make, which finds the world through the target; Interval has no target and is
 * given the world. Both pass the current game time to the new tween and move its ownership into
 * AddTween, so the caller holds only a handle.
 */
#include "engine/anim/Tweens.h"

#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The name in what serves only the error log. A null target and a target without a world both end
// in an empty handle, on which chained setters do nothing.
TweenHandle Make(const char* what, Tween::Property property, Transform* target, const glm::vec3& to,
                 float duration) {
    World* world = target ? target->world() : nullptr;
    if (!world) {
        Log::Error(std::string("Tweens::") + what + ": " +
                   (target ? "the target is not in a world" : "no target"));
        return {};
    }
    auto tween = std::make_unique<Tween>(property, target, to, duration, Time::timeAsDouble());
    return world->GetSystem<AnimationSystem>().AddTween(std::move(tween));
}

}  // namespace

// The zeros are fillers, since WorldX moves the x coordinate alone.
TweenHandle Tweens::MoveX(Transform* target, float to, float duration) {
    return Make("MoveX", Tween::Property::WorldX, target, glm::vec3(to, 0, 0), duration);
}

TweenHandle Tweens::MoveY(Transform* target, float to, float duration) {
    return Make("MoveY", Tween::Property::WorldY, target, glm::vec3(0, to, 0), duration);
}

TweenHandle Tweens::MoveZ(Transform* target, float to, float duration) {
    return Make("MoveZ", Tween::Property::WorldZ, target, glm::vec3(0, 0, to), duration);
}

TweenHandle Tweens::Move(Transform* target, const glm::vec3& to, float duration) {
    return Make("Move", Tween::Property::WorldPosition, target, to, duration);
}

TweenHandle Tweens::Scale(Transform* target, const glm::vec3& to, float duration) {
    return Make("Scale", Tween::Property::LocalScale, target, to, duration);
}

TweenHandle Tweens::Scale(Transform* target, float to, float duration) {
    return Scale(target, glm::vec3(to), duration);
}

TweenHandle Tweens::Interval(World& world, float duration) {
    auto tween =
        std::make_unique<Tween>(Tween::Property::None, nullptr, glm::vec3(0), duration, Time::timeAsDouble());
    return world.GetSystem<AnimationSystem>().AddTween(std::move(tween));
}

// FindSystem's null means the world has no animation system and so no tweens to end, which counts
// as 0.
int Tweens::Kill(const Transform* target, bool complete) {
    if (!target || !target->world()) return 0;
    AnimationSystem* system = target->world()->FindSystem<AnimationSystem>();
    return system ? system->KillTweensOf(target, complete) : 0;
}

}  // namespace engine
