#pragma once
// A component with per-frame hooks: start, update, after-update, physics callbacks, the
// immediate-mode GUI pass, application pause and quit. It can host resumable routines.

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    Behaviour() { m_isBehaviour = true; }

    // Starts a routine hosted by this behaviour: it runs at once up to its first wait, then resumes
    // under the engine. It stops when it ends, when this behaviour is destroyed or its object is
    // deactivated, or when stopped here.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks, after each fixed step (see engine/physics for the routing).
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}

private:
    friend class World;
    bool m_started = false;
    bool m_pendingStart = false;  // in the world's list of behaviours waiting for Start
    size_t m_listIndex = 0;       // place in the world's update list
};

}  // namespace engine
