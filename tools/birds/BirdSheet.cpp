#include "tools/birds/BirdSheet.h"

#include <cmath>
#include <glm/glm.hpp>

#include "tools/birds/BirdModel.h"

namespace peckish::birds {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kColumns = 3;
constexpr float kColumnStep = 3.4f, kRowStep = 3.3f;

Json Vec(float x, float y, float z) {
    return Json::array({x, y, z});
}

Json Node(const char* name, const std::vector<ModelPart>& parts) {
    Json node = {{"name", name}, {"children", Json::array()}};
    for (const ModelPart& part : parts)
        node["children"].push_back(BirdModel::PartJson(part, Json()));
    return node;
}

}  // namespace

Json BirdSheet::Build(const std::vector<const BirdLook*>& looks, View view) {
    const int rows = (static_cast<int>(looks.size()) + kColumns - 1) / kColumns;
    const float height = static_cast<float>(rows - 1) * kRowStep;
    const bool game = view == View::Game;
    // The game camera looks at the birds' backs along +z, a little from above; the front view looks
    // back at them from a three-quarter angle, so that the beaks show their length.
    const float pitch = game ? 10.0f : 4.0f, yaw = game ? 0.0f : 145.0f;
    const glm::vec3 forward = glm::vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
    const glm::vec3 right(forward.z, 0, -forward.x);
    // Far enough back for the grid to fill a portrait screen at a 40 degree field of view.
    const float distance = (height + kRowStep) * 0.5f / std::tan(glm::radians(20.0f)) + 0.5f;
    const glm::vec3 eye =
        -forward * distance + glm::vec3(0, distance * std::tan(glm::radians(pitch)) - 0.3f, 0);
    Json objects = Json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"position", Vec(eye.x, eye.y, eye.z)},
                       {"rotation", Vec(pitch, yaw, 0)},
                       {"components", Json::array({{{"type", "Camera"},
                                                    {"fieldOfView", 40},
                                                    {"nearClipPlane", 0.3},
                                                    {"farClipPlane", 200},
                                                    {"clearFlags", "Sky"}}})}});
    // The level's sun: from behind the game camera, above and to the left.
    objects.push_back({{"name", "Sun"},
                       {"rotation", Vec(45, game ? 25.0f : 205.0f, 0)},
                       {"components", Json::array({{{"type", "Light"},
                                                    {"color", "#FFF4E6"},
                                                    {"intensity", 0.85},
                                                    {"ambientSky", "#8A94A6"},
                                                    {"ambientGround", "#5A534C"}}})}});
    if (game) {
        // The wall the birds hang on by their beaks.
        objects.push_back(
            {{"name", "Wall"},
             {"position", Vec(0, 0, 2.25f)},
             {"scale", Vec(kColumns * kColumnStep + 2, height + kRowStep + 2, 0.5f)},
             {"components",
              Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"color", "#B98A57"}}})}});
    }
    for (size_t i = 0; i < looks.size(); ++i) {
        const BirdModel model = BirdModel::Build(*looks[i]);
        const float column = static_cast<float>(static_cast<int>(i) % kColumns) - (kColumns - 1) * 0.5f;
        const float row = static_cast<float>(static_cast<int>(i) / kColumns);
        // Left to right and top to bottom as the camera sees them.
        const glm::vec3 at =
            right * (column * kColumnStep) + glm::vec3(0, height * 0.5f - row * kRowStep + 0.3f, 0);
        Json bird = {{"name", std::string(looks[i]->prefab)},
                     {"position", Vec(at.x, at.y, at.z)},
                     {"children", Json::array({Node("Model", model.body), Node("BeakModel", model.beak)})}};
        objects.push_back(std::move(bird));
    }
    return {{"objects", objects}};
}

}  // namespace peckish::birds
