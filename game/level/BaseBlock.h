#pragma once
// An ordinary block (wood, ice) that crumbles behind the climbing ball in levels of type 2.

#include "game/level/CrumblingBlock.h"

namespace peckish {

class BaseBlock : public CrumblingBlock {
public:
    template <class V>
    void Fields(V& v) {
        BlockFields(v);
    }

    // Logs "trigger by " and the other object's name.
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace peckish
