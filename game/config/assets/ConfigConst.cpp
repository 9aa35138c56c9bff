/*
 * Builds table resource paths by filling the {0} slot: "SkinConfigData" gives
 * "Config/SkinConfigData".
 */
#include "game/config/assets/ConfigConst.h"

namespace peckish::Assets::Config {

std::string ConfigConst::LoadPath(std::string_view name) {
    std::string path(ConfigLoadPath);
    std::size_t slot = path.find("{0}");
    path.replace(slot, 3, name);
    return path;
}

}  // namespace peckish::Assets::Config
