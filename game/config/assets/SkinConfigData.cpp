/*
 * Normalises the Icon of a skin record and declares the columns that tie the record's members to
 * its table.
 */
#include "game/config/assets/SkinConfigData.h"

#include "game/config/assets/ConfigParse.h"

namespace peckish::Assets::Config {

// Only Icon is required; an absent Prefab is accepted here. `error` may be null.
bool SkinConfigData::DeserializeMember(std::string* error) {
    if (!Icon) {
        if (error) *error = "Icon is null";
        return false;
    }
    Icon = ConfigParse::ReplaceNewLineSymbol(*Icon);
    return true;
}

const RecordLayout<SkinConfigData>& SkinConfigData::Layout() {
    using L = RecordLayout<SkinConfigData>;
    // The names must match the file's member names exactly, since readers look fields up by them.
    static const L layout(
        "Assets.Config.SkinConfigDataConfig", "Assets.Config.SkinConfigData",
        {L::Number("ID", &SkinConfigData::ID), L::Number("Type", &SkinConfigData::Type),
         L::Text("Icon", &SkinConfigData::Icon), L::Text("Prefab", &SkinConfigData::Prefab)});
    return layout;
}

}  // namespace peckish::Assets::Config
