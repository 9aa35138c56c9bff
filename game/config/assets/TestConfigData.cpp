/*
 * Defines the sample record's field layout and the step that finishes its Content text after
 * loading.
 */
#include "game/config/assets/TestConfigData.h"

#include "game/config/assets/ConfigParse.h"

namespace peckish::Assets::Config {

// Content is the one field that must not be null; the check comes before the dereference, and the
// message is written only if the caller passed a place for it.
bool TestConfigData::DeserializeMember(std::string* error) {
    if (!Content) {
        if (error) *error = "Content is null";
        return false;
    }
    Content = ConfigParse::ReplaceNewLineSymbol(*Content);
    return true;
}

const RecordLayout<TestConfigData>& TestConfigData::Layout() {
    using L = RecordLayout<TestConfigData>;
    static const L layout("Assets.Config.TestConfigDataConfig", "Assets.Config.TestConfigData",
                          {L::Number("ID", &TestConfigData::ID), L::Text("Name", &TestConfigData::Name),
                           L::Text("Content", &TestConfigData::Content)});
    return layout;
}

}  // namespace peckish::Assets::Config
