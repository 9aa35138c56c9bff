#pragma once
// One skin of the catalogue, handed out by value.

#include <cstdint>
#include <optional>
#include <string>

#include "game/core/SkinType.h"

namespace peckish {

struct SkinData {
    std::uint32_t ID = 0;               // the skin ID, key of the catalogue and of the collect status table
    std::optional<std::string> Icon;    // shop picture, loaded as "Skins/" + Icon
    peckish::SkinType SkinType{};       // the table's kind number: 1 ball, 2 tail (any number it holds)
    std::optional<std::string> Prefab;  // player model, loaded as "balls/" + Prefab

    bool operator==(const SkinData&) const = default;
};

}  // namespace peckish
