#pragma once
// The game camera: rests at its start pose until the level's first launch, then follows the bird at
// a fixed offset, widens and narrows its field of view towards the target the player sets while
// charging, freezes at a death or a win, and at the end swings around the end platform towards the
// chest while zooming in. When the swing is over it tells the player to wait for the payout.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/MonoSingleton.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace peckish {

enum class CamState : int32_t { Start = 0, Stay = 1, Follow = 2, GoToChest = 3 };

class CameraControll : public MonoSingleton<CameraControll> {
public:
    void Start() override;
    void LateUpdate() override;

    void StartFollow(engine::GameObject* target);
    void StopFollow();
    void Win();
    void Restart();
    void GotoChest();
    void SetTargetFov(float fov) { targetFOV = fov; }

    CamState State() const { return currentState; }
    float TargetFov() const { return targetFOV; }

    // ... the remaining fields are added with the implementation.
    CamState currentState = CamState::Start;
    float targetFOV = 60;
    float FOVSpeed = 10;
};

}  // namespace peckish
