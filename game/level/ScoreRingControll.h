#pragma once
// A score ring hanging in the level, optionally sliding from side to side. Anything entering its
// trigger volume passes it: it plays its effect and is gone a tenth of a second later. It pays and
// sends nothing.

#include "engine/anim/TweenHandle.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

namespace peckish {

class ScoreRingControll : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> scoreRingMesh;
    engine::Ref<engine::ParticleSystem> scoreRingPS;
    engine::TweenHandle moveTween;
    bool isCollectable = true;

    template <class V>
    void Fields(V& v) {
        v("scoreRingMesh", scoreRingMesh);
        v("scoreRingPS", scoreRingPS);
    }

    void OnTriggerEnter(engine::Collider* other) override;
    // Puts the ring at x = -1.5 and slides it to +1.5 and back (2 seconds a sweep), from `delay` on.
    void StartMove(float delay);
    engine::Routine SelfDestruction(float delay);
};

}  // namespace peckish
