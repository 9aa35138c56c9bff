#pragma once
// Text helpers for config records: line-feed symbols, "no value" texts, lists split at a character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peckish::Assets::Config {

class ConfigParse {
public:
    // Every backslash followed by 'n', then every "/n", becomes a line feed. Nothing else is escaped.
    static std::string ReplaceNewLineSymbol(std::string_view str);
    // True for an absent or empty text and for the text "0".
    static bool StringIsNull(const std::optional<std::string>& str);
    static bool StringIsNull(std::string_view str);
    static bool StringIsNull(const std::string& str) { return StringIsNull(std::string_view(str)); }
    static bool StringIsNull(const char* str) { return !str || StringIsNull(std::string_view(str)); }
    // The pieces between the `factor` characters, empty ones kept, except that one empty last piece
    // is dropped; nullopt when StringIsNull(str).
    static std::optional<std::vector<std::string>> ToStringList(std::string_view str, char factor);
    // The non-empty pieces as signed 32-bit decimals (surrounding white space and a sign allowed);
    // empty for a "no value" text; nullopt when a piece is not such a number.
    static std::optional<std::vector<std::int32_t>> ToIntList(std::string_view str, char factor);
    // The same with unsigned 32-bit numbers.
    static std::optional<std::vector<std::uint32_t>> ToUintList(std::string_view str, char factor);
    // A text whose first double quote is its first character loses its first and last characters;
    // any other text is returned unchanged. nullopt for the text made of a single double quote.
    static std::optional<std::string> DelQuotationMarks(std::string_view str);
};

}  // namespace peckish::Assets::Config
