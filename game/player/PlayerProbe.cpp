#include "game/player/PlayerProbe.h"

#include <limits>

#include "engine/io/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelMaker.h"
#include "game/player/CameraControll.h"
#include "game/player/PlayerControll.h"

namespace peckish {

namespace {

nlohmann::ordered_json Vec(const glm::vec3& v) {
    return nlohmann::ordered_json::array({v.x, v.y, v.z});
}

}  // namespace

std::optional<glm::vec3> PlayerProbe::ChestCentre() {
    LevelMaker* maker = LevelMaker::Instance();
    engine::GameObject* chest = maker ? maker->chest() : nullptr;
    if (!chest) return std::nullopt;
    // The middle of what the chest draws, from its meshes' bounds in the world.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (engine::MeshRenderer* r : chest->GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Mesh* mesh = r->mesh().get();
        if (!mesh) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                  (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                  (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
            const glm::vec3 w = r->transform()->TransformPoint(local);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    if (lo.x > hi.x) return chest->transform()->position();
    return (lo + hi) * 0.5f;
}

std::optional<glm::vec2> PlayerProbe::ChestScreen(const CameraControll& camera) {
    const std::optional<glm::vec3> centre = ChestCentre();
    const engine::Camera* view = camera.GetComponent<engine::Camera>();
    if (!centre || !view) return std::nullopt;
    const glm::vec3 p = view->WorldToScreenPoint(*centre);
    return glm::vec2(p.x, p.y);
}

nlohmann::ordered_json PlayerProbe::Snapshot() {
    nlohmann::ordered_json out;
    // The registered player: the newest one, also while an older one waits to be destroyed.
    auto* player = dynamic_cast<PlayerControll*>(LevelHooks::Player());
    if (!player) {
        out["player"] = nullptr;
        return out;
    }
    out["state"] = BallStateName(player->GetBallState());
    engine::Rigidbody* body = player->GetBallBody();
    out["position"] = Vec(player->GetBallPosition());
    out["velocity"] = Vec(body ? body->velocity() : glm::vec3(0.0f));
    out["currentScore"] = player->GetCurrentScore();
    out["showScore"] = player->GetShowScore();
    out["MinY"] = player->MinY;
    if (CameraControll* camera = player->GameCameraControll()) {
        out["cameraPosition"] = Vec(camera->transform()->position());
        out["fieldOfView"] = camera->FieldOfView();
        out["targetFOV"] = camera->TargetFov();
        if (const engine::Camera* view = camera->GetComponent<engine::Camera>()) {
            const glm::vec3 ball = view->WorldToScreenPoint(player->GetBallPosition());
            out["ballScreen"] = nlohmann::ordered_json::array({ball.x, ball.y});
        }
        if (std::optional<glm::vec2> chest = ChestScreen(*camera))
            out["chestScreen"] = nlohmann::ordered_json::array({chest->x, chest->y});
    } else {
        out["camera"] = nullptr;
    }
    return out;
}

void PlayerProbe::Write() {
    if (engine::Trace::enabled()) engine::Trace::Write("probe", Snapshot());
}

}  // namespace peckish
