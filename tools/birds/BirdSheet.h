#pragma once
// A contact sheet of every skin's bird: a scene with the looks on a grid of three columns, in the
// skin table's order (left to right, top to bottom), lit and framed for a screenshot, either from
// the game camera's side (behind the birds and a little above, the wall of blocks beyond them) or
// from the front.

#include <nlohmann/json.hpp>
#include <vector>

#include "tools/birds/BirdLook.h"

namespace peckish::birds {

class BirdSheet {
public:
    enum class View { Game, Front };

    static nlohmann::ordered_json Build(const std::vector<const BirdLook*>& looks, View view);
};

}  // namespace peckish::birds
