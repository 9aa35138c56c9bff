/*
 * Puts one level on show in a running level scene, with a background and a bird made of
 * primitives. Build first makes sure that GameData and LevelMaker exist and that the content's
 * level index can be used, so a failure there returns before a background or level is made. The
 * background, the tower and the bird then follow in that order.
 */
#include "game/level/LevelPreview.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelMaker.h"
#include "game/level/PhysicsTuning.h"

namespace peckish {

namespace {

// Places a primitive in the parent's local space, so the bird's parts follow its root. It adds a
// renderer but no collider or rigid body.
engine::GameObject* Part(engine::World& world, const char* name, engine::Transform* parent,
                         engine::PrimitiveType mesh, const engine::Color& color, const glm::vec3& at,
                         const glm::vec3& scale, const glm::vec3& euler = glm::vec3(0.0f)) {
    engine::GameObject* go = world.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetPrimitive(mesh);
    renderer->SetColor(color);
    return go;
}

// A round yellow bird with its beak in the wall, for scale.
void StandInBird(engine::World& world) {
    engine::GameObject* bird = world.CreateObject("StandInBird");
    bird->transform()->SetPosition(PhysicsTuning::BallStart);
    const float d = 2 * PhysicsTuning::BallRadius;
    engine::Transform* t = bird->transform();
    Part(world, "Body", t, engine::PrimitiveType::Sphere, {1.0f, 0.82f, 0.2f, 1}, {0, 0, 0}, {d, d, d});
    // The turn of 90 degrees about x lays the 0.7 length along z, towards the tower.
    Part(world, "Beak", t, engine::PrimitiveType::Cone, {0.95f, 0.45f, 0.1f, 1}, {0, 0, 0.75f},
         {0.3f, 0.7f, 0.3f}, {90, 0, 0});
    Part(world, "EyeL", t, engine::PrimitiveType::Sphere, {0.1f, 0.1f, 0.1f, 1}, {-0.2f, 0.18f, -0.4f},
         {0.14f, 0.14f, 0.14f});
    Part(world, "EyeR", t, engine::PrimitiveType::Sphere, {0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.18f, -0.4f},
         {0.14f, 0.14f, 0.14f});
}

}  // namespace

bool LevelPreview::Build(engine::World& world, int level, std::string* error) {
    GameData* data = GameData::Instance();
    LevelMaker* maker = LevelMaker::Instance();
    if (!data || !maker) {
        if (error)
            *error = "--level needs the level scene (Scenes/LevelTest): no GameData and LevelMaker here";
        return false;
    }
    std::string why;
    // Must come before MakeLevel, which looks the level up in the index.
    if (!LevelContent::UseContentLevelIndex(&why)) {
        if (error) *error = "--level: " + why;
        return false;
    }
    // The background is optional: without a root, a list entry or a loaded template the build goes
    // on.
    if (engine::GameObject* bgRoot = data->BGRoot.get(); bgRoot && !data->BGPrefabs.empty()) {
        if (engine::Template* bg = data->BGPrefabs.front().get())
            world.Instantiate(*bg, bgRoot->transform(), false);
    }
    maker->MakeLevel(level);
    StandInBird(world);
    return true;
}

}  // namespace peckish
