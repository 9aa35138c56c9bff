/*
 * Normalises the Path of a level record, refusing a record without one, and declares the columns
 * that tie the record's members to its table.
 */
#include "game/config/assets/LevelIndexData.h"

#include "game/config/assets/ConfigParse.h"

namespace peckish::Assets::Config {

bool LevelIndexData::DeserializeMember(std::string* error) {
    if (!Path) {
        if (error) *error = "Path is null";
        return false;
    }
    Path = ConfigParse::ReplaceNewLineSymbol(*Path);
    return true;
}

const RecordLayout<LevelIndexData>& LevelIndexData::Layout() {
    using L = RecordLayout<LevelIndexData>;
    // Built on the first call and shared afterwards; this order is the column order a CSV header
    // must follow.
    static const L layout("Assets.Config.LevelIndexDataConfig", "Assets.Config.LevelIndexData",
                          {L::Number("ID", &LevelIndexData::ID), L::Number("Type", &LevelIndexData::Type),
                           L::Text("Path", &LevelIndexData::Path), L::Number("Gold", &LevelIndexData::Gold)});
    return layout;
}

}  // namespace peckish::Assets::Config
