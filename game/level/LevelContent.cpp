/*
 * Fetches the level index bytes through the engine's resource loader, has the config loader decode
 * them, and stores the table in the config registry, where LevelMaker::MakeLevel looks it up.
 */
#include "game/level/LevelContent.h"

#include "engine/io/Resources.h"
#include "game/config/ConfigManager.h"
#include "game/config/assets/ConfigLoadTool.h"

namespace peckish {

std::unique_ptr<Assets::Config::LevelIndexDataConfig> LevelContent::LoadLevelIndex(std::string* error) {
    Assets::Config::ConfigBytesProvider bytes =
        [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        auto asset = engine::Resources::Load<engine::BytesAsset>(path);
        if (!asset) return std::nullopt;
        return asset->bytes();
    };
    return Assets::Config::ConfigLoadTool::LoadFromPath<Assets::Config::LevelIndexDataConfig,
                                                        Assets::Config::LevelIndexData>(LevelIndexPath, bytes,
                                                                                        error);
}

bool LevelContent::UseContentLevelIndex(std::string* error) {
    std::unique_ptr<Assets::Config::LevelIndexDataConfig>& table = ConfigManager::Instance().LevelIndexData;
    // A table already registered is kept and the error string left alone. After a failed load the
    // slot stays null, so a later call tries again.
    if (!table) table = LoadLevelIndex(error);
    return table != nullptr;
}

}  // namespace peckish
