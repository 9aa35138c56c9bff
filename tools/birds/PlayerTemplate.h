#pragma once
// Dresses the player's mechanical base template in a skin's look. The base has a node named
// "Model" (the body's look goes there), a node named "BeakModel" (the beak's look) and may have a
// "NormalTrail" with a trail renderer (coloured for the skin, keeping the base's alpha at either
// end). Nothing else of the base changes.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tools/birds/BirdLook.h"

namespace peckish::birds {

class PlayerTemplate {
public:
    static constexpr const char* kModelNode = "Model";
    static constexpr const char* kBeakNode = "BeakModel";
    static constexpr const char* kTrailNode = "NormalTrail";

    // Checks that `base` is an object tree with one "Model" and one "BeakModel" node (and, when it
    // has a "NormalTrail", that this carries a trail renderer); nullopt and the reason otherwise.
    static std::optional<PlayerTemplate> FromBase(nlohmann::ordered_json base, std::string* error);

    // The base with the look's parts added; nullopt when a part would share its name with a node of
    // the base (the game finds some of those by name).
    std::optional<nlohmann::ordered_json> Dress(const BirdLook& look, std::string* error) const;

private:
    explicit PlayerTemplate(nlohmann::ordered_json base) : m_base(std::move(base)) {}
    nlohmann::ordered_json m_base;
};

}  // namespace peckish::birds
