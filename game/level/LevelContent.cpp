#include "game/level/LevelContent.h"

#include "engine/io/Resources.h"
#include "game/config/assets/ConfigLoadTool.h"
#include "game/level/LevelHooks.h"

namespace peckish {

namespace {

std::unique_ptr<Assets::Config::LevelIndexDataConfig>& ContentTable() {
    static std::unique_ptr<Assets::Config::LevelIndexDataConfig> table;
    return table;
}

}  // namespace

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
    if (LevelHooks::LevelIndex && LevelHooks::LevelIndex()) return true;
    if (!ContentTable()) ContentTable() = LoadLevelIndex(error);
    if (!ContentTable()) return false;
    LevelHooks::LevelIndex = [] { return ContentTable().get(); };
    return true;
}

}  // namespace peckish
