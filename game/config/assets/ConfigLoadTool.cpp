/*
 * Turns a record class name into its table's resource path.
 */
#include "game/config/assets/ConfigLoadTool.h"

#include "game/config/assets/ConfigConst.h"

namespace peckish::Assets::Config {

std::string ConfigLoadTool::ResourcePath(std::string_view recordClass) {
    // "Assets.Config.LevelIndexData" keeps "LevelIndexData"; a dotless name stays whole.
    std::size_t dot = recordClass.rfind('.');
    return ConfigConst::LoadPath(dot == std::string_view::npos ? recordClass : recordClass.substr(dot + 1));
}

}  // namespace peckish::Assets::Config
