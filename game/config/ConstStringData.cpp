/*
 * Cleans up a default-language text after loading and describes its columns to the table loader.
 */
#include "game/config/ConstStringData.h"

#include "game/config/ConfigParse.h"

namespace peckish {

bool ConstStringData::DeserializeMember(std::string* error) {
    // A null text fails the whole table load; an empty one passes.
    if (!Content) {
        if (error) *error = "Content is null";
        return false;
    }
    Content = ConfigParse::ReplaceNewLineSymbol(*Content);
    return true;
}

const Assets::Config::RecordLayout<ConstStringData>& ConstStringData::Layout() {
    using L = Assets::Config::RecordLayout<ConstStringData>;
    // Built once, on first use.
    static const L layout(
        "ConstStringDataConfig", "ConstStringData",
        {L::Number("ID", &ConstStringData::ID), L::Text("Content", &ConstStringData::Content)});
    return layout;
}

}  // namespace peckish
