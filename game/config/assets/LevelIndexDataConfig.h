#pragma once
// The level index: one row per playable level, keyed by level number.

#include "game/config/assets/ConfigBase.h"
#include "game/config/assets/LevelIndexData.h"

namespace peckish::Assets::Config {

class LevelIndexDataConfig : public ConfigBase<LevelIndexData> {};

}  // namespace peckish::Assets::Config
