/*
 * Creates its scene object on demand and starts routines on it, so they run on that object and not
 * on the caller.
 */
#include "game/services/CoroutineManager.h"

#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace peckish {

ENGINE_COMPONENT(CoroutineManager);

CoroutineManager* CoroutineManager::Instance() {
    if (CoroutineManager* live = s_instance.get()) return live;
    engine::World* world = engine::World::Current();
    // Without a current world there is nowhere to create the host, so callers must expect null.
    if (!world) return nullptr;
    s_instance = world->CreateObject("CoroutineManager")->AddComponent<CoroutineManager>();
    return s_instance.get();
}

engine::RoutineHandle CoroutineManager::AddCoroutine(engine::Routine routine) {
    return StartCoroutine(std::move(routine));
}

}  // namespace peckish
