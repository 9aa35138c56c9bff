#pragma once
// A stone block that crumbles behind the climbing ball in levels of type 2; it ignores contacts.

#include "game/level/CrumblingBlock.h"

namespace peckish {

class Metal : public CrumblingBlock {
public:
    template <class V>
    void Fields(V& v) {
        BlockFields(v);
    }
};

}  // namespace peckish
