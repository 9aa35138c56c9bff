#pragma once
// Making tweens (Tween.h). Each maker returns the handle of a tween that starts on the game clock at
// once with the default ease (Easing::Default), one run and no delay; chain setters to change that:
//
//     Tweens::MoveY(camera, camera->position().y + 3, 1);
//     Tweens::Scale(panel, 1.1f, 0.2f)->SetLoops(2, LoopType::Yoyo);
//     Tweens::MoveY(coin, top, 0.5f)->OnComplete([this] { Vanish(); })->SetLink(this);
//
// A tween dies with its target: once the target's object is destroyed (from the Destroy call on) the
// tween stops without running its callback. A null target, or one outside a world, is logged and
// gives a dead handle.

#include <glm/glm.hpp>

#include "engine/anim/TweenHandle.h"

namespace engine {

class Transform;
class World;

class Tweens {
public:
    // World-space moves; the other coordinates stay free for other code to change.
    static TweenHandle MoveX(Transform* target, float to, float duration);
    static TweenHandle MoveY(Transform* target, float to, float duration);
    static TweenHandle MoveZ(Transform* target, float to, float duration);
    static TweenHandle Move(Transform* target, const glm::vec3& to, float duration);
    // Local scale.
    static TweenHandle Scale(Transform* target, const glm::vec3& to, float duration);
    static TweenHandle Scale(Transform* target, float to, float duration);
    // A pause of `duration` seconds that animates nothing: for OnComplete after a wait, or with
    // SetLoops as a repeating timer. Give it SetLink to tie it to an object's life.
    static TweenHandle Interval(World& world, float duration);

    // Kills every live tween of this target; returns how many. See Tween::Kill.
    static int Kill(const Transform* target, bool complete = false);
};

}  // namespace engine
