#pragma once
// A block with a bullseye target: it crumbles only while the ball flies (never under a ball stuck
// above it), and its target piece then falls.

#include "game/level/CrumblingBlock.h"

namespace peckish {

class TargetBlock : public CrumblingBlock {
public:
    engine::Ref<engine::GameObject> Target;  // the target piece, with a kinematic rigid body

    template <class V>
    void Fields(V& v) {
        BlockFields(v);
        v("Target", Target);
    }

    void Start() override;
    void SelfDestruction() override;

protected:
    bool MayCrumble(const LevelPlayer& player) const override;
};

}  // namespace peckish
