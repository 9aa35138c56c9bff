#pragma once
// The part that BaseBlock, TargetBlock and Metal share: in a level of type 2 a block more than 8
// below the top is armed when it starts, crumbles once the ball is more than 4 above it (its intact
// model swaps for its fragments, which get a small push) and is removed 3 seconds later.
//
// Template: the block's root carries the behaviour; "WholeBase" is the intact model, "FragBase" a
// group of fragments with rigid bodies of their own, inactive at first.

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace peckish {

class LevelPlayer;

class CrumblingBlock : public engine::Behaviour {
public:
    static constexpr float ArmBelowTop = 8;  // blocks within 8 of the top never crumble
    static constexpr float RemoveAfter = 3;  // seconds from crumbling to removal

    bool isSelfDestruction = false;  // armed
    bool isSelfDestroyed = false;    // has crumbled; the removal timer runs
    float startDestroyTime = 0;      // seconds since crumbling
    engine::Ref<engine::GameObject> FragBase;
    engine::Ref<engine::GameObject> WholeBase;

    void Start() override;
    void Update() override;

    // Crumbles the block: fragments out with an explosion push of strength 1 and radius 2 from the
    // intact model's position.
    virtual void SelfDestruction();

protected:
    // Whether an armed block may crumble in this frame, given the player.
    virtual bool MayCrumble(const LevelPlayer& player) const;

    template <class V>
    void BlockFields(V& v) {
        v("FragBase", FragBase);
        v("WholeBase", WholeBase);
    }
};

}  // namespace peckish
