/*
 * Gathers the current state of the player, the game camera and the chest into one JSON object and
 * hands it to the trace. Snapshot looks the player and its camera up afresh at each call and asks
 * ChestScreen for the chest, so nothing is kept between two records.
 */
#include "game/player/PlayerProbe.h"

#include "engine/io/Trace.h"
#include "engine/physics/Rigidbody.h"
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

nlohmann::ordered_json Vec(const glm::vec2& v) {
    return nlohmann::ordered_json::array({v.x, v.y});
}

}  // namespace

std::optional<glm::vec2> PlayerProbe::ChestScreen(const CameraControll& camera) {
    const LevelMaker* maker = LevelMaker::Registered();
    // Empty both when no level maker is registered and when the maker has no chest.
    const std::optional<glm::vec3> centre = maker ? maker->ChestCentre() : std::nullopt;
    return centre ? camera.ScreenPoint(*centre) : std::nullopt;
}

nlohmann::ordered_json PlayerProbe::Snapshot() {
    // The ordered JSON type keeps insertion order, so the statements below fix the order of the
    // fields.
    nlohmann::ordered_json out;
    // The registered player: the newest one, also while an older one waits to be destroyed.
    auto* player = dynamic_cast<PlayerControll*>(LevelHooks::Player());
    // The cast also yields null when the registered player is of another type than PlayerControll.
    if (!player) {
        out["player"] = nullptr;
        return out;
    }
    out["state"] = BallStateName(player->GetBallState());
    engine::Rigidbody* body = player->GetBallBody();
    out["position"] = Vec(player->GetBallPosition());
    // Without a body the velocity reads as zero, so the field stays in the record.
    out["velocity"] = Vec(body ? body->velocity() : glm::vec3(0.0f));
    out["currentScore"] = player->GetCurrentScore();
    out["showScore"] = player->GetShowScore();
    out["MinY"] = player->MinY;
    if (CameraControll* camera = player->GameCameraControll()) {
        out["cameraPosition"] = Vec(camera->transform()->position());
        out["fieldOfView"] = camera->FieldOfView();
        out["targetFOV"] = camera->TargetFov();
        if (std::optional<glm::vec2> ball = camera->ScreenPoint(player->GetBallPosition()))
            out["ballScreen"] = Vec(*ball);
        if (std::optional<glm::vec2> chest = ChestScreen(*camera)) out["chestScreen"] = Vec(*chest);
    } else {
        out["camera"] = nullptr;
    }
    return out;
}

void PlayerProbe::Write() {
    // Testing the trace first spares the lookups and the JSON when it is off.
    if (engine::Trace::enabled()) engine::Trace::Write("probe", Snapshot());
}

}  // namespace peckish
