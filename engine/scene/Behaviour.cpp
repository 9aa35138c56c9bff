/*
 * Passes coroutine calls to the world's routine scheduler under this behaviour's id; without a
 * world, starting logs an error and stopping does nothing.
 */
#include "engine/scene/Behaviour.h"

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    World* w = world();
    if (!w || !gameObject()->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object is inactive");
        return {};
    }
    // The id marks the host, which is what lets StopAllCoroutines find this routine again.
    return w->routines().Start(std::move(routine), id());
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
    if (World* w = world()) w->routines().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    if (World* w = world()) w->routines().StopAllOf(id());
}

}  // namespace engine
