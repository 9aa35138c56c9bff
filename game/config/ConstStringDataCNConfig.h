#pragma once
// The texts of the user interface in Chinese.

#include "game/config/ConstStringDataCN.h"
#include "game/config/assets/ConfigBase.h"

namespace peckish {

class ConstStringDataCNConfig : public Assets::Config::ConfigBase<ConstStringDataCN> {};

}  // namespace peckish
