#pragma once
// The registry of the game's config tables, loaded once at start-up: the texts in both languages and
// the level index stay here; the skin table is handed to the skin catalogue and not kept.

#include <functional>
#include <memory>
#include <string>

#include "game/config/ConstStringDataCNConfig.h"
#include "game/config/ConstStringDataConfig.h"
#include "game/config/assets/ConfigConst.h"
#include "game/config/assets/ConfigLoadTool.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/config/assets/SkinConfigDataConfig.h"

namespace peckish {

class ConfigManager {
public:
    using SkinTableHandler = std::function<void(const Assets::Config::SkinConfigDataConfig&)>;

    // Each table is empty (null) until LoadConfig has loaded it.
    std::unique_ptr<ConstStringDataConfig> ConstStringData;      // texts in the default language
    std::unique_ptr<ConstStringDataCNConfig> ConstStringDataCN;  // texts in Chinese
    std::unique_ptr<Assets::Config::LevelIndexDataConfig> LevelIndexData;

    // Where table bytes come from: the game's resource loader.
    void SetBytesProvider(Assets::Config::ConfigBytesProvider provider) { m_bytes = std::move(provider); }
    // Receives the skin table during LoadConfig (the skin catalogue's InitSkinData); the table is
    // dropped when it returns.
    void SetSkinTableHandler(SkinTableHandler handler) { m_onSkinTable = std::move(handler); }

    // Loads, in order, "Config/ConstStringData", "Config/ConstStringDataCN", "Config/SkinConfigData"
    // and "Config/LevelIndexData", then hands the skin table on. The first failure is logged and ends
    // the sequence (tables loaded before it stay); answers whether everything loaded.
    bool LoadConfig();

private:
    // The registry's own loader: the resource path holds F's full class name.
    template <class T, class F>
    std::unique_ptr<T> LoadConfig(std::string* error) const {
        return Assets::Config::ConfigLoadTool::LoadFromPath<T, F>(
            Assets::Config::ConfigConst::LoadPath(F::Layout().Schema().recordClass), m_bytes, error);
    }

    Assets::Config::ConfigBytesProvider m_bytes;
    SkinTableHandler m_onSkinTable;
};

}  // namespace peckish
