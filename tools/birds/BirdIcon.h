#pragma once
// A skin's shop picture: its bird seen from the side, facing right, in the look's palette and with
// its crest, face, beak, tail and legs, outlined so it reads on any panel.

#include "tools/birds/BirdLook.h"
#include "tools/uisprites/Painter.h"

namespace peckish::birds {

class BirdIcon {
public:
    static constexpr int kSize = 256;             // pixels, square
    static constexpr float kPixelsPerUnit = 200;  // its natural size: 128 canvas units

    static uisprites::Painter Draw(const BirdLook& look) { return Draw(look, kSize); }
    // The same picture drawn at `size` pixels square (the layout scales with it).
    static uisprites::Painter Draw(const BirdLook& look, int size);
};

}  // namespace peckish::birds
