#pragma once
// The texts of the user interface in the default language.

#include "game/config/ConstStringData.h"
#include "game/config/assets/ConfigBase.h"

namespace peckish {

class ConstStringDataConfig : public Assets::Config::ConfigBase<ConstStringData> {};

}  // namespace peckish
