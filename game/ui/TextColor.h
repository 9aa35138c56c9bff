#pragma once

#include "engine/scene/Color.h"

namespace peckish {

// A UIText's outline colour in its normal and its grey look.
struct TextColor {
    engine::Color Normal = engine::Color::White();
    engine::Color Gray = engine::Color::White();
};

}  // namespace peckish
