/*
 * Loads the four config tables in a fixed sequence through one byte provider and stops at the
 * first that fails. Three tables become members; the skin table stays local until all four have
 * loaded, then goes to a handler. Loading again replaces the member tables, so record pointers
 * taken from them earlier dangle.
 */
#include "game/config/ConfigManager.h"

#include <string_view>

#include "engine/io/Log.h"
#include "game/core/GlobalConst.h"
#include "game/progress/SkinManager.h"
#include "game/services/ResourceManager.h"

namespace peckish {

using Assets::Config::ConfigLoadTool;
using Assets::Config::LevelIndexDataConfig;
using Assets::Config::SkinConfigDataConfig;

std::optional<std::vector<std::uint8_t>> ConfigManager::DefaultBytesProvider(const std::string& path) {
    const std::string_view prefix = GlobalConst::PATH_CONFIG;
    if (!std::string_view(path).starts_with(prefix)) return std::nullopt;
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        engine::Log::Error("config: no resource manager to load " + path + " with");
        return std::nullopt;
    }
    // The loader expects the name without the prefix: "Config/LevelIndexData" is requested as
    // "LevelIndexData".
    std::shared_ptr<engine::BytesAsset> asset = resources->LoadBytes(path.substr(prefix.size()));
    if (!asset) return std::nullopt;
    return asset->bytes();
}

void ConfigManager::DefaultSkinTableHandler(const SkinConfigDataConfig& table) {
    SkinManager* skins = SkinManager::Instance();
    if (!skins) {
        engine::Log::Error("config: no skin catalogue to hand the skin table to");
        return;
    }
    skins->InitSkinData(table);
}

bool ConfigManager::LoadConfig() {
    const Assets::Config::ConfigBytesProvider bytes = m_bytes ? m_bytes : DefaultBytesProvider;
    std::string error;
    m_lastError.clear();
    // Captures error by reference, so it reports the text written by whichever load has just
    // failed.
    auto fail = [this, &error] {
        engine::Log::Error("config table load failed: " + error);
        m_lastError = error;
        return false;
    };

    // A failed load assigns null here, so a table kept from an earlier call is lost too.
    ConstStringData = LoadConfig<ConstStringDataConfig, peckish::ConstStringData>(bytes, &error);
    if (!ConstStringData) return fail();
    ConstStringDataCN = LoadConfig<ConstStringDataCNConfig, peckish::ConstStringDataCN>(bytes, &error);
    if (!ConstStringDataCN) return fail();
    std::unique_ptr<SkinConfigDataConfig> skins =
        ConfigLoadTool::LoadConfig<SkinConfigDataConfig, Assets::Config::SkinConfigData>(bytes, &error);
    if (!skins) return fail();
    LevelIndexData =
        ConfigLoadTool::LoadConfig<LevelIndexDataConfig, Assets::Config::LevelIndexData>(bytes, &error);
    if (!LevelIndexData) return fail();

    // Runs last: a level index failure means the handler never sees the skin table. The handler
    // must copy what it keeps, since the table dies on return.
    if (m_onSkinTable) {
        m_onSkinTable(*skins);
    } else {
        DefaultSkinTableHandler(*skins);
    }
    return true;
}

}  // namespace peckish
