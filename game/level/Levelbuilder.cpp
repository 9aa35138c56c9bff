/*
 * Swaps one whole-level clone for another and keeps references to its named markers. Each load
 * tears down the previous level before it fetches the next. The getters only read the references
 * the last load set.
 */
#include "game/level/Levelbuilder.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/scene/Template.h"
#include "game/core/Defines.h"

namespace peckish {

ENGINE_COMPONENT(Levelbuilder);

void Levelbuilder::LoadLevel(int levelIndex) {
    if (engine::GameObject* old = currentLevelRoot.get()) {
        world()->Destroy(old);
        currentLevelRoot = nullptr;
        currentStart = nullptr;
        currentEnd = nullptr;
        currentStartCam = nullptr;
        currentFinalBox = nullptr;
    }
    const std::string path = Defines::LevelPath + "/" + std::to_string(levelIndex);
    // This shared pointer keeps the template alive through the Unload below, until the clone is
    // made.
    std::shared_ptr<engine::Template> source = engine::Resources::Load<engine::Template>(path);
    // The level object is a clone: its template need not stay cached once it is made.
    engine::Resources::Unload(path, engine::AssetKind::Template);
    // The old level is already gone here, so a failed load leaves none.
    if (!source || !source->root()) {
        engine::Log::Error("no level prefab was found : " + std::to_string(levelIndex));
        return;
    }
    engine::GameObject* level = world()->Instantiate(*source);
    currentLevelRoot = level;
    engine::Transform* t = level->transform();
    currentStart = t->Find("StartPoint");
    currentEnd = t->Find("EndPoint");
    currentStartCam = t->Find("CameraPoint");
    if (engine::Transform* box = t->Find("Final/box")) currentFinalBox = box->gameObject();
}

// The start height is not subtracted: a start at 4 and an end at 120 give 120, not 116.
float Levelbuilder::GetLevelLength() const {
    engine::Transform* end = currentEnd.get();
    return end ? end->position().y : 0.0f;
}

}  // namespace peckish
