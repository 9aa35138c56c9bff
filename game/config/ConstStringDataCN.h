#pragma once
// A text of the user interface in Chinese, looked up by text id.

#include <cstdint>
#include <optional>
#include <string>

#include "game/config/assets/ConfigDataBase.h"
#include "game/config/assets/RecordLayout.h"

namespace peckish {

class ConstStringDataCN : public Assets::Config::ConfigDataBase {
public:
    std::uint32_t ID = 0;  // text id (key)
    std::optional<std::string> Content;

    std::uint32_t Key() const override { return ID; }
    // Replaces the line-feed symbols of Content.
    bool DeserializeMember(std::string* error) override;

    static const Assets::Config::RecordLayout<ConstStringDataCN>& Layout();
};

}  // namespace peckish
