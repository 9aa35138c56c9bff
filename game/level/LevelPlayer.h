#pragma once
// What the level's objects ask of the player controller. The player controller (PlayerControll)
// implements this interface and registers itself with LevelHooks::SetPlayer when it is created; the
// level objects reach it through LevelHooks::Player(). While no player is registered they act as if
// there were no ball: nothing crumbles, checkpoints stay dark, the end point and the floor only log.
//
//     class PlayerControll : public MonoSingleton<PlayerControll>, public LevelPlayer {
//         void Awake() override { MonoSingleton::Awake(); LevelHooks::SetPlayer(this); }
//         ...
//     };
//
// Callers:
//   GetBallState       crumbling target blocks and branches, checkpoints, the end point
//   GetBallPosition    crumbling blocks and branches, endless mode's look-ahead
//   GetPlayerPosition  checkpoints (the controller object's height, not the body's)
//   GetBallBody        the end point: only a collider of this body finishes the level
//   OnGameFail         the floor, when the ball ("Sphere" on layer "Default") touches it
//   OnCollideToCheckPointPlat, ReduceYRot   checkpoint platforms
//   EndGameShow        the end point, when the flying ball enters it
//   OnHoldLost         a crumbling block about to be removed with the player stuck in it

#include <glm/glm.hpp>

#include "game/core/BallState.h"

namespace engine {
class Rigidbody;
}

namespace peckish {

class LevelPlayer {
public:
    virtual ~LevelPlayer() = default;

    virtual BallState GetBallState() const = 0;
    // The world position of the player's rigid body.
    virtual glm::vec3 GetBallPosition() const = 0;
    // The world position of the controller's own object.
    virtual glm::vec3 GetPlayerPosition() const = 0;
    // The player's rigid body; null when it has none.
    virtual engine::Rigidbody* GetBallBody() const = 0;

    virtual void OnGameFail() = 0;
    // A checkpoint platform at height y was touched: the controller takes y + 1 as its lowest height.
    virtual void OnCollideToCheckPointPlat(float pos) = 0;
    // Damps the skin's spin while the ball rests on a checkpoint platform.
    virtual void ReduceYRot() = 0;
    // The flying ball entered the end point: the finish sequence starts.
    virtual void EndGameShow() = 0;
    // The piece the beak is stuck in is about to be removed: the player lets go of it instead of going
    // with it, and falls.
    virtual void OnHoldLost() {}
};

}  // namespace peckish
