#pragma once
// The catalogue of skins the player can own and wear, built from the skin table at start-up, with the
// price of the next skin bought with coins. Ownership lives in the player data store.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/config/OrderedMap.h"
#include "game/config/assets/SkinConfigDataConfig.h"
#include "game/core/MonoSingleton.h"
#include "game/progress/SkinData.h"

namespace peckish {

class SkinManager : public MonoSingleton<SkinManager> {
public:
    OrderedMap<std::uint32_t, SkinData> skinDic;  // the catalogue, in table order
    std::vector<int> skinTypeList;                // the distinct kinds, in order of first appearance

    // Rebuilds the catalogue from the table's records in table order. A record whose ID is already in
    // the catalogue is logged and left out (the first one stays).
    void InitSkinData(const Assets::Config::SkinConfigDataConfig& config);

    // The skin's record; for an unknown ID logs "no such id <ID>" and answers the record of ID 0, or an
    // empty record (ID 0, no icon, kind 0, no model) when there is none.
    SkinData GetSkinData(std::uint32_t skinID) const;
    const std::vector<int>& GetSkinTypeList() const { return skinTypeList; }
    // The skins of one kind, in catalogue order.
    std::vector<SkinData> GetSpecSkinDataByType(int type) const;
    // Catalogue skins the player owns (collect status above 0).
    int GetUnLockSkinNum() const;
    // 100 + trunc(((n - 1) / 5)^2 * 200) in 32-bit floating point, n the owned skins.
    int GetBuySkinPrice() const;
    static int BuySkinPrice(int ownedSkins);
    // The skin's model resource name; nullopt for an unknown ID or a skin without one.
    std::optional<std::string> GetSkiPrefabPath(std::uint32_t skinID) const;
};

}  // namespace peckish
