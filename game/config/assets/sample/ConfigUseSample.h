#pragma once
// Shows the config tool chain at work: loads the text table and the sample table and logs the
// sample records. Meant to sit on a scene object; Start is its start hook.

#include <memory>

#include "game/config/ConstStringDataConfig.h"
#include "game/config/assets/ConfigLoadTool.h"
#include "game/config/assets/TestConfigDataConfig.h"

namespace peckish::Assets::Config::Sample {

class ConfigUseSample {
public:
    std::unique_ptr<ConstStringDataConfig> ConstStringData;
    std::unique_ptr<TestConfigDataConfig> TestConfigData;

    explicit ConfigUseSample(ConfigBytesProvider provider) : m_bytes(std::move(provider)) {}

    // Loads both tables, logs "<ID> <Content>  <Name>" for every sample record, then looks the first
    // record up again by its ID and logs "<ID> <Content> <Name>". A table that fails is logged instead.
    void Start();

private:
    ConfigBytesProvider m_bytes;
};

}  // namespace peckish::Assets::Config::Sample
