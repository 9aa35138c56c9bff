#pragma once
// The game camera: rests at its start pose until the level's first launch, then follows the bird at
// a fixed offset, widens and narrows its field of view towards the target the player sets while
// charging, freezes at a death or a win, and at the end swings around the end platform towards the
// chest while zooming in. When the swing is over it tells the player to wait for the payout.
//
// The target may be wider than a camera can show (155 degrees and more at full charge): the camera
// component keeps its own field of view below 180 while the target stays as the player set it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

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
    // The start pose is recorded here, at creation, so that a level prepared before the camera's
    // first frame (the game prepares its first level in its own start) resets to it.
    void Awake() override;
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
    // The camera's field of view now (60 without a camera component).
    float FieldOfView() const;
    // Where a world point shows on this camera's screen, in pixels from the bottom-left corner; none
    // without a camera component or for a point behind the camera.
    std::optional<glm::vec2> ScreenPoint(const glm::vec3& world) const;

    CamState currentState = CamState::Start;
    float StartYDis = 0;  // camera height minus target height when following began
    float StartXDis = 0;  // camera x minus target x when following began
    float lastYDis = 0;
    float lastTargetY = 0;
    engine::Ref<engine::GameObject> followTarget;
    engine::Ref<engine::Rigidbody> followRigidBodyCache;
    float currentYSpeed = 0;
    float DragForceMulti = 1;
    float MinAddForceDis = 3;
    float smoothTime = 0.08f;
    glm::vec3 currentVelocity{0.0f};
    glm::vec3 StartPos{0.0f};           // world position at start
    glm::vec3 StartGoToChestPos{0.0f};  // world position when the chest swing began
    glm::quat StartRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat StartGoToChestRot{1.0f, 0.0f, 0.0f, 0.0f};  // local rotation when the swing began
    float StartRotTime = 0;                               // game clock when the swing began
    float EndRotTime = 0;
    glm::quat FinalRot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Camera> controllCamera;
    float targetFOV = 60;
    float FOVSpeed = 10;  // widening speed in degrees per second; narrowing runs twice as fast

    template <class V>
    void Fields(V& v) {
        v("DragForceMulti", DragForceMulti);
        v("MinAddForceDis", MinAddForceDis);
        v("smoothTime", smoothTime);
        v("targetFOV", targetFOV);
        v("FOVSpeed", FOVSpeed);
    }

private:
    void RecordStartPose();
    void SetFieldOfView(float fov);
    void ChestSwingStep();

    bool m_startRecorded = false;
};

}  // namespace peckish
