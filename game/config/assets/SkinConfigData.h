#pragma once
// One skin of the skin table, as the skin catalogue receives it.

#include <cstdint>
#include <optional>
#include <string>

#include "game/config/assets/ConfigDataBase.h"
#include "game/config/assets/RecordLayout.h"

namespace peckish::Assets::Config {

class SkinConfigData : public ConfigDataBase {
public:
    std::uint32_t ID = 0;               // skin id (key)
    std::uint32_t Type = 0;             // skin kind: 1 ball, 2 tail
    std::optional<std::string> Icon;    // icon image name for the shop
    std::optional<std::string> Prefab;  // resource name of the skin's player model

    std::uint32_t Key() const override { return ID; }
    // Replaces the line-feed symbols of Icon.
    bool DeserializeMember(std::string* error) override;

    static const RecordLayout<SkinConfigData>& Layout();
};

}  // namespace peckish::Assets::Config
