#pragma once
// A record of the sample table that shows the config tool chain at work.

#include <cstdint>
#include <optional>
#include <string>

#include "game/config/assets/ConfigDataBase.h"
#include "game/config/assets/RecordLayout.h"

namespace peckish::Assets::Config {

class TestConfigData : public ConfigDataBase {
public:
    std::uint32_t ID = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Content;

    std::uint32_t Key() const override { return ID; }
    // Replaces the line-feed symbols of Content.
    bool DeserializeMember(std::string* error) override;

    static const RecordLayout<TestConfigData>& Layout();
};

}  // namespace peckish::Assets::Config
