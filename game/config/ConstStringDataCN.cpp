/*
 * Cleans up a Chinese text after loading and describes its columns to the table loader.
 */
#include "game/config/ConstStringDataCN.h"

#include "game/config/ConfigParse.h"

namespace peckish {

// Returning false makes the loader discard the whole table, not just this record.
bool ConstStringDataCN::DeserializeMember(std::string* error) {
    if (!Content) {
        if (error) *error = "Content is null";
        return false;
    }
    Content = ConfigParse::ReplaceNewLineSymbol(*Content);
    return true;
}

const Assets::Config::RecordLayout<ConstStringDataCN>& ConstStringDataCN::Layout() {
    using L = Assets::Config::RecordLayout<ConstStringDataCN>;
    static const L layout(
        "ConstStringDataCNConfig", "ConstStringDataCN",
        {L::Number("ID", &ConstStringDataCN::ID), L::Text("Content", &ConstStringDataCN::Content)});
    return layout;
}

}  // namespace peckish
