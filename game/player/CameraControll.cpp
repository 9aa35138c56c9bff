/*
 * Drives the camera through a small state machine. LateUpdate does the work for two states: Follow
 * copies the target's movement and eases the field of view, and GoToChest plays the swing; in
 * Start and Stay it leaves the camera alone. The public calls switch the state and first capture
 * what the next steps measure from, such as the follow offset or the pose at the start of the
 * swing. Restart goes back to the pose recorded at creation.
 */
#include "game/player/CameraControll.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/io/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "game/core/GameData.h"
#include "game/player/PlayerControll.h"

namespace peckish {

ENGINE_COMPONENT(CameraControll);

namespace {

constexpr float kRestFov = 60;
constexpr float kChestFov = 30;  // reached at the end of the chest swing
constexpr float kSwingSeconds = 1.0f;
constexpr float kSwingYaw = -30;  // degrees about the vertical axis through the end platform
constexpr float kWinRise = 3;     // units the camera rises at a win, over one second

// Normalised linear interpolation between two rotations, along the shorter way.
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative avoids the long way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

// Falls back to the world origin when there is no game data or no end platform.
glm::vec3 Pivot() {
    GameData* data = GameData::Instance();
    engine::GameObject* plat = data ? data->EndPlatRoot.get() : nullptr;
    return plat ? plat->transform()->position() : glm::vec3(0.0f);
}

}  // namespace

void CameraControll::Awake() {
    MonoSingleton::Awake();
    RecordStartPose();
}

void CameraControll::RecordStartPose() {
    StartPos = transform()->position();
    StartRot = transform()->rotation();
    controllCamera = GetComponent<engine::Camera>();
    m_startRecorded = true;
}

void CameraControll::Start() {
    currentState = CamState::Start;
    // Restart may have run before this and moved the camera, so a pose already recorded is kept.
    if (!m_startRecorded) RecordStartPose();
    controllCamera = GetComponent<engine::Camera>();
}

float CameraControll::FieldOfView() const {
    engine::Camera* camera = controllCamera.get();
    return camera ? camera->fieldOfView() : kRestFov;
}

std::optional<glm::vec2> CameraControll::ScreenPoint(const glm::vec3& world) const {
    const engine::Camera* camera = controllCamera.get();
    if (!camera) camera = GetComponent<engine::Camera>();
    if (!camera) return std::nullopt;
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;
    return glm::vec2(p.x, p.y);
}

void CameraControll::SetFieldOfView(float fov) {
    if (engine::Camera* camera = controllCamera.get()) camera->SetFieldOfView(fov);
}

void CameraControll::StartFollow(engine::GameObject* target) {
    // A repeated call while following must not take the offsets again, and a swing under way must
    // not be broken off.
    if (currentState == CamState::Follow || currentState == CamState::GoToChest) return;
    if (!target) return;
    followTarget = target;
    followRigidBodyCache = target->GetComponent<engine::Rigidbody>();
    const glm::vec3 t = target->transform()->position();
    const glm::vec3 c = transform()->position();
    lastYDis = t.y - c.y;
    currentState = CamState::Follow;
    currentYSpeed = 0;
    // The offset is fixed here: a camera at height 8 over a target at 5 keeps 3, so a target at 20
    // puts it at 23.
    StartYDis = c.y - t.y;
    StartXDis = c.x - t.x;
    lastTargetY = t.y;
}

void CameraControll::StopFollow() {
    currentState = CamState::Stay;
}

void CameraControll::Win() {
    // Following has to end first, or LateUpdate would overwrite the height that the tween sets.
    currentState = CamState::Stay;
    engine::Tweens::MoveY(transform(), transform()->position().y + kWinRise, 1.0f);
}

void CameraControll::Restart() {
    if (!m_startRecorded) RecordStartPose();
    // A win's rise may still be running: it would carry the camera off its start pose.
    engine::Tweens::Kill(transform());
    currentState = CamState::Stay;
    transform()->SetPosition(StartPos);
    transform()->SetLocalRotation(StartRot);
    SetFieldOfView(kRestFov);
}

void CameraControll::GotoChest() {
    currentState = CamState::GoToChest;
    StartGoToChestPos = transform()->position();
    StartGoToChestRot = transform()->localRotation();
    FinalRot = engine::EulerToQuat({0, kSwingYaw, 0});
    StartRotTime = engine::Time::time();
    EndRotTime = StartRotTime + kSwingSeconds;
}

void CameraControll::ChestSwingStep() {
    const glm::vec3 pivot = Pivot();
    const float now = engine::Time::time();
    if (now < EndRotTime) {
        float t = (now - StartRotTime) / (EndRotTime - StartRotTime);
        t = std::clamp(t, 0.0f, 1.0f);
        // Every step is worked out from the pose at the start of the swing, not from the last
        // frame, so errors don't add up. Halfway, t = 0.5 turns the camera by -15 degrees and sets
        // the field of view to 45.
        const glm::quat q = Nlerp(glm::quat(1, 0, 0, 0), FinalRot, t);
        transform()->SetPosition(pivot + q * (StartGoToChestPos - pivot));
        const glm::vec3 a = engine::QuatToEuler(StartGoToChestRot);
        const glm::vec3 b = engine::QuatToEuler(q);
        // Only the yaw is added; the pitch and roll from the start of the swing stay.
        transform()->SetLocalRotation(engine::EulerToQuat({a.x, a.y + b.y, a.z}));
        SetFieldOfView(kRestFov - (kRestFov - kChestFov) * t);
        return;
    }
    // The last frame before the end time may fall short of the full turn, so the position is set
    // once more with the whole rotation.
    transform()->SetPosition(pivot + FinalRot * (StartGoToChestPos - pivot));
    // The state changes before the player is told, so this branch runs once per swing and does not
    // overwrite a state set during the call.
    currentState = CamState::Stay;
    if (PlayerControll* player = PlayerControll::Instance()) player->WaitGotoChest();
}

void CameraControll::LateUpdate() {
    engine::GameObject* target = followTarget.get();
    if (target && currentState == CamState::Follow) {
        const glm::vec3 t = target->transform()->position();
        const glm::vec3 c = transform()->position();
        transform()->SetPosition({t.x + StartXDis, t.y + StartYDis, c.z});
        lastTargetY = t.y;
    } else if (currentState == CamState::GoToChest) {
        ChestSwingStep();
    }
    // Needs no target: if the followed object is gone, the camera stands still but its field of
    // view goes on easing.
    if (currentState == CamState::Follow) {
        const float fov = FieldOfView();
        if (std::fabs(targetFOV - fov) > 0.1f) {
            const float step = FOVSpeed * engine::Time::deltaTime();
            // With FOVSpeed at 10 and a frame of 0.02 seconds, this widens by 0.2 degrees or
            // narrows by 0.4.
            SetFieldOfView(fov < targetFOV ? fov + step : fov - 2 * step);
        }
    }
}

}  // namespace peckish
