/*
 * Builds a catalogue of skins in memory from the config table and answers ID lookups, per-kind
 * lists and the price of the next skin from it. InitSkinData has to run first; until then the
 * lookups find nothing. Ownership is not kept here: the owned skins are counted from the player
 * data on each call, and the price follows from that count.
 */
#include "game/progress/SkinManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/io/Log.h"
#include "game/progress/PlayerData.h"

namespace peckish {

ENGINE_COMPONENT(SkinManager);

void SkinManager::InitSkinData(const Assets::Config::SkinConfigDataConfig& config) {
    skinDic = OrderedMap<std::uint32_t, SkinData>();
    skinTypeList.clear();
    for (const Assets::Config::SkinConfigData* record : config.GetDataList()) {
        SkinData skin;
        skin.ID = record->ID;
        skin.SkinType = static_cast<peckish::SkinType>(record->Type);
        skin.Icon = record->Icon;
        skin.Prefab = record->Prefab;
        if (!skinDic.TryAdd(skin.ID, skin)) {
            engine::Log::Error("skin table: skin id " + std::to_string(skin.ID) +
                               " appears more than once; the first record is kept");
            continue;
        }
        // The kind is noted only after the insert succeeded, so a dropped duplicate cannot list a
        // kind that no catalogue skin has.
        const int type = static_cast<int>(skin.SkinType);
        if (std::find(skinTypeList.begin(), skinTypeList.end(), type) == skinTypeList.end())
            skinTypeList.push_back(type);
    }
}

SkinData SkinManager::GetSkinData(std::uint32_t skinID) const {
    if (const SkinData* skin = skinDic.Find(skinID)) return *skin;
    engine::Log::Error("no such id " + std::to_string(skinID));
    if (const SkinData* fallback = skinDic.Find(0)) return *fallback;
    return SkinData{};
}

std::vector<SkinData> SkinManager::GetSpecSkinDataByType(int type) const {
    std::vector<SkinData> skins;
    for (const auto& [id, skin] : skinDic) {
        if (static_cast<int>(skin.SkinType) == type) skins.push_back(skin);
    }
    return skins;
}

int SkinManager::GetUnLockSkinNum() const {
    const PlayerData* player = PlayerData::Instance();
    if (!player) {
        engine::Log::Error("skin catalogue: no player data to count the owned skins in");
        return 0;
    }
    int owned = 0;
    for (const auto& [id, skin] : skinDic) {
        // Walking the catalogue leaves out statuses stored for IDs that are not in it.
        if (player->GetCollectStatus(id) > 0) ++owned;
    }
    return owned;
}

int SkinManager::GetBuySkinPrice() const {
    return BuySkinPrice(GetUnLockSkinNum());
}

// For 1, 6 and 11 owned skins the price is 100, 300 and 900.
int SkinManager::BuySkinPrice(int ownedSkins) {
    // Each step rounds to a 32-bit float, so some prices land one below the exact value (491, not 492).
    const float x = static_cast<float>(int64_t{ownedSkins} - 1) / 5.0f;
    const float squared = x * x;
    const float scaled = squared * 200.0f;
    constexpr float kLimit =
        static_cast<float>(std::numeric_limits<int>::max() - 127);   // 2^31 - 128, a float
    // Converting a float beyond the int range is undefined, so the limit is tested first. The
    // largest float below it is 2^31 - 256, which leaves room for the 100 added after the cast.
    if (!(scaled < kLimit)) return std::numeric_limits<int>::max();  // far beyond any catalogue
    return static_cast<int>(scaled) + 100;
}

// Unlike GetSkinData, an unknown ID is neither logged nor replaced by the record of ID 0.
std::optional<std::string> SkinManager::GetSkiPrefabPath(std::uint32_t skinID) const {
    const SkinData* skin = skinDic.Find(skinID);
    if (!skin) return std::nullopt;
    return skin->Prefab;
}

}  // namespace peckish
