#pragma once
// The text helpers the two text tables use; they behave as the config records' helpers
// (Assets::Config::ConfigParse), without the quote removal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peckish {

class ConfigParse {
public:
    static std::string ReplaceNewLineSymbol(std::string_view str);
    static bool StringIsNull(const std::optional<std::string>& str);
    static bool StringIsNull(std::string_view str);
    static bool StringIsNull(const std::string& str) { return StringIsNull(std::string_view(str)); }
    static bool StringIsNull(const char* str) { return !str || StringIsNull(std::string_view(str)); }
    static std::optional<std::vector<std::string>> ToStringList(std::string_view str, char factor);
    static std::optional<std::vector<std::int32_t>> ToIntList(std::string_view str, char factor);
    static std::optional<std::vector<std::uint32_t>> ToUintList(std::string_view str, char factor);
};

}  // namespace peckish
