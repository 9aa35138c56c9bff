#pragma once
// One playable level of the level index.

#include <cstdint>
#include <optional>
#include <string>

#include "game/config/assets/ConfigDataBase.h"
#include "game/config/assets/RecordLayout.h"

namespace peckish::Assets::Config {

class LevelIndexData : public ConfigDataBase {
public:
    // Values of Type.
    static constexpr std::uint32_t RecordLevel = 1;    // built from a level description record
    static constexpr std::uint32_t TemplateLevel = 2;  // built from a whole-level template

    std::uint32_t ID = 0;             // level number (key)
    std::uint32_t Type = 0;           // RecordLevel or TemplateLevel; any other builds nothing
    std::optional<std::string> Path;  // resource name of that record or template
    std::uint32_t Gold = 0;           // coins paid by the level's treasure chest

    std::uint32_t Key() const override { return ID; }
    // Replaces the line-feed symbols of Path.
    bool DeserializeMember(std::string* error) override;

    static const RecordLayout<LevelIndexData>& Layout();
};

}  // namespace peckish::Assets::Config
