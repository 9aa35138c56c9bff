/*
 * Forwards the text tables' helpers to the config records' ConfigParse, so both follow the same
 * parsing rules. The Parse alias matters: inside these methods a plain ConfigParse names this
 * class, and calling through it would recurse without end.
 */
#include "game/config/ConfigParse.h"

#include "game/config/assets/ConfigParse.h"

namespace peckish {

using Parse = Assets::Config::ConfigParse;

std::string ConfigParse::ReplaceNewLineSymbol(std::string_view str) {
    return Parse::ReplaceNewLineSymbol(str);
}
bool ConfigParse::StringIsNull(const std::optional<std::string>& str) {
    return Parse::StringIsNull(str);
}
bool ConfigParse::StringIsNull(std::string_view str) {
    return Parse::StringIsNull(str);
}

// A nullopt passes through unchanged, so callers must test the result.
std::optional<std::vector<std::string>> ConfigParse::ToStringList(std::string_view str, char factor) {
    return Parse::ToStringList(str, factor);
}

std::optional<std::vector<std::int32_t>> ConfigParse::ToIntList(std::string_view str, char factor) {
    return Parse::ToIntList(str, factor);
}

std::optional<std::vector<std::uint32_t>> ConfigParse::ToUintList(std::string_view str, char factor) {
    return Parse::ToUintList(str, factor);
}

}  // namespace peckish
