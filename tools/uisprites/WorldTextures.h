#pragma once
// Pictures the 3D world draws with, beside the screens' sprites: the coin's face, the finish gate's
// chequered banner and the particles' shapes (sparks, wood chips, glass shards, confetti, a ring's
// flash). The particle shapes are white, so each effect tints them with its own colours.

#include <vector>

#include "tools/uisprites/SpriteCatalogue.h"

namespace peckish::uisprites {

void AddWorldTextures(std::vector<SpriteDef>& out);

}  // namespace peckish::uisprites
