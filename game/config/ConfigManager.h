#pragma once
// The registry of the game's config tables, loaded once at start-up: the texts in both languages and
// the level index stay here; the skin table is handed to the skin catalogue and not kept. By default
// the tables come from the resource manager and the skin table goes to the skin catalogue, so that
// start-up only calls ConfigManager::Instance().LoadConfig().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/config/ConstStringDataCNConfig.h"
#include "game/config/ConstStringDataConfig.h"
#include "game/config/assets/ConfigConst.h"
#include "game/config/assets/ConfigLoadTool.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/config/assets/SkinConfigDataConfig.h"
#include "game/core/Singleton.h"

namespace peckish {

class ConfigManager : public Singleton<ConfigManager> {
public:
    using SkinTableHandler = std::function<void(const Assets::Config::SkinConfigDataConfig&)>;

    // Each table is empty (null) until LoadConfig has loaded it.
    std::unique_ptr<ConstStringDataConfig> ConstStringData;      // texts in the default language
    std::unique_ptr<ConstStringDataCNConfig> ConstStringDataCN;  // texts in Chinese
    std::unique_ptr<Assets::Config::LevelIndexDataConfig> LevelIndexData;

    // Where table bytes come from; unset, the resource manager's LoadBytes (DefaultBytesProvider).
    void SetBytesProvider(Assets::Config::ConfigBytesProvider provider) { m_bytes = std::move(provider); }
    // Receives the skin table during LoadConfig; unset, the skin catalogue's InitSkinData. The table is
    // dropped when it returns.
    void SetSkinTableHandler(SkinTableHandler handler) { m_onSkinTable = std::move(handler); }

    // Loads, in order, "Config/ConstStringData", "Config/ConstStringDataCN", "Config/SkinConfigData"
    // and "Config/LevelIndexData", then hands the skin table on. The first failure is logged and ends
    // the sequence (tables loaded before it stay); answers whether everything loaded.
    bool LoadConfig();
    // The failure that ended the last LoadConfig, beginning with the table's resource path
    // ("Config/SkinConfigData: ..."); empty when everything loaded.
    const std::string& LastError() const { return m_lastError; }

    // The bytes of a "Config/NAME" resource through ResourceManager::Instance()->LoadBytes(NAME); none
    // for another path or when there is no resource manager.
    static std::optional<std::vector<std::uint8_t>> DefaultBytesProvider(const std::string& path);
    // Hands the table to SkinManager::Instance()->InitSkinData (logged when there is no catalogue).
    static void DefaultSkinTableHandler(const Assets::Config::SkinConfigDataConfig& table);

private:
    // The registry's own loader: the resource path holds F's full class name.
    template <class T, class F>
    static std::unique_ptr<T> LoadConfig(const Assets::Config::ConfigBytesProvider& bytes,
                                         std::string* error) {
        return Assets::Config::ConfigLoadTool::LoadFromPath<T, F>(
            Assets::Config::ConfigConst::LoadPath(F::Layout().Schema().recordClass), bytes, error);
    }

    Assets::Config::ConfigBytesProvider m_bytes;
    SkinTableHandler m_onSkinTable;
    std::string m_lastError;
};

}  // namespace peckish
