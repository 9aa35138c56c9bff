#pragma once
// The skin table, handed to the skin catalogue at start-up.

#include "game/config/assets/ConfigBase.h"
#include "game/config/assets/SkinConfigData.h"

namespace peckish::Assets::Config {

class SkinConfigDataConfig : public ConfigBase<SkinConfigData> {};

}  // namespace peckish::Assets::Config
