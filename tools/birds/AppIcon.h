#pragma once
// The program's icon for desktop menus: the starting skin's bird on a rounded tile of sky with the
// wooden wall it pecks into, drawn at each size it is installed at rather than scaled down.

#include "tools/birds/BirdLook.h"
#include "tools/uisprites/Painter.h"

namespace peckish::birds {

class AppIcon {
public:
    // The square sizes, in pixels, that desktops look for under icons/hicolor/NxN/apps.
    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

    static uisprites::Painter Draw(const BirdLook& look, int size);
};

}  // namespace peckish::birds
