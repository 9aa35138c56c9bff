#include "tools/birds/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "tools/birds/BirdIcon.h"

namespace peckish::birds {

using uisprites::Hex;
using uisprites::Painter;

Painter AppIcon::Draw(const BirdLook& look, int size) {
    const float s = static_cast<float>(size);
    Painter painter(size, size);
    // The tile fills the square but for a margin that keeps its rounded corners off the edge.
    const float margin = std::max(0.5f, s * 0.03f);
    const glm::vec2 centre(s / 2, s / 2), half(s / 2 - margin, s / 2 - margin);
    const auto tile = uisprites::RoundedBox(centre, half, s * 0.2f);
    painter.Fill(tile, uisprites::VerticalGradient(Hex("#3E9BD6"), Hex("#9ADCF7"), margin, s - margin));
    // The wall: a column of wooden blocks on the right, the bird's beak pointing into it.
    const float wallLeft = s * 0.74f;
    const auto wall = uisprites::Intersect(tile, uisprites::RoundedBox({s, centre.y}, {s - wallLeft, s}, 0));
    painter.Fill(wall, uisprites::VerticalGradient(Hex("#A8692F"), Hex("#D9954D"), 0, s));
    for (float seam : {0.36f, 0.68f}) {
        const auto line = uisprites::Intersect(
            wall, uisprites::RoundedBox({s, s * seam}, {s - wallLeft, std::max(0.5f, s * 0.012f)}, 0));
        painter.Fill(line, Hex("#7A4A22"));
    }
    // The bird: its shop picture, as large as the tile leaves room for.
    const int bird = static_cast<int>(std::lround(s * 0.86f));
    const Painter picture = BirdIcon::Draw(look, bird);
    const int x = static_cast<int>(std::lround(s * 0.02f));
    const int y = (size - bird) / 2;
    painter.Place(picture.image(), {x, y});
    return painter;
}

}  // namespace peckish::birds
