#pragma once
// An invisible graphic that only catches taps over its rectangle (a tap area, a drag surface).

#include "engine/ui/NonDrawingGraphic.h"

namespace peckish {

class EmptyForRaycast : public engine::NonDrawingGraphic {
public:
    template <class V>
    void Fields(V& v) {
        engine::NonDrawingGraphic::Fields(v);
    }
};

}  // namespace peckish
