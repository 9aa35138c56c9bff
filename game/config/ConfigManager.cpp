#include "game/config/ConfigManager.h"

#include "engine/io/Log.h"

namespace peckish {

using Assets::Config::ConfigLoadTool;
using Assets::Config::LevelIndexDataConfig;
using Assets::Config::SkinConfigDataConfig;

bool ConfigManager::LoadConfig() {
    std::string error;
    auto fail = [&error] {
        engine::Log::Error("config table load failed: " + error);
        return false;
    };

    ConstStringData = LoadConfig<ConstStringDataConfig, peckish::ConstStringData>(&error);
    if (!ConstStringData) return fail();
    ConstStringDataCN = LoadConfig<ConstStringDataCNConfig, peckish::ConstStringDataCN>(&error);
    if (!ConstStringDataCN) return fail();
    std::unique_ptr<SkinConfigDataConfig> skins =
        ConfigLoadTool::LoadConfig<SkinConfigDataConfig, Assets::Config::SkinConfigData>(m_bytes, &error);
    if (!skins) return fail();
    LevelIndexData =
        ConfigLoadTool::LoadConfig<LevelIndexDataConfig, Assets::Config::LevelIndexData>(m_bytes, &error);
    if (!LevelIndexData) return fail();

    if (m_onSkinTable) {
        m_onSkinTable(*skins);
    } else {
        engine::Log::Warning("config: the skin table was loaded but nothing takes it");
    }
    return true;
}

}  // namespace peckish
