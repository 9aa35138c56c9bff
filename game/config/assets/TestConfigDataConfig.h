#pragma once
// The sample table of the config tool chain.

#include "game/config/assets/ConfigBase.h"
#include "game/config/assets/TestConfigData.h"

namespace peckish::Assets::Config {

class TestConfigDataConfig : public ConfigBase<TestConfigData> {};

}  // namespace peckish::Assets::Config
