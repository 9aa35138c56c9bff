/*
 * Turns the raw text of config fields into values: line-feed symbols, texts that mean "no value",
 * split lists, decimal numbers and quoted texts. The number lists are built on ToStringList, whose
 * pieces ToNumberList parses one at a time with ParseDecimal, so text lists and number lists share
 * the same splitting rules. Nothing is kept between calls, and a list or text that cannot be
 * converted is answered with nullopt.
 */
#include "game/config/assets/ConfigParse.h"

#include <limits>
#include <type_traits>

namespace peckish::Assets::Config {

namespace {

// Scans left to right and goes on behind each match, so matches never overlap. `from` must not be
// empty: find would hit the same place for ever.
std::string ReplaceAll(std::string_view text, std::string_view from, char to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.push_back(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal with optional surrounding white space and sign; the magnitude and whether it was negative.
bool ParseDecimal(std::string_view text, std::uint64_t limit, std::uint64_t& magnitude, bool& negative) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsWhite(text[begin]))
        ++begin;
    while (end > begin && IsWhite(text[end - 1]))
        --end;
    negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // Nothing is left after the trimming and the sign: "-" or a piece of spaces is not a number.
    if (begin == end) return false;
    magnitude = 0;
    for (std::size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so with a limit of at most 2^32 the next step stays far inside
        // 64 bits, however many digits follow.
        if (magnitude > limit) return false;
    }
    return true;
}

template <class N>
std::optional<std::vector<N>> ToNumberList(std::string_view str, char factor) {
    std::vector<N> numbers;
    auto pieces = ConfigParse::ToStringList(str, factor);
    // A "no value" text gives an empty list, not a failure. So "0" alone gives no numbers, while
    // "0,1" split at ',' gives 0 and 1.
    if (!pieces) return numbers;
    for (const std::string& piece : *pieces) {
        if (piece.empty()) continue;
        std::uint64_t magnitude = 0;
        bool negative = false;
        // One more than the largest value: a negative signed number may reach it.
        constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<N>::max()) + 1;
        if (!ParseDecimal(piece, limit, magnitude, negative)) return std::nullopt;
        if constexpr (std::is_signed_v<N>) {
            // For int32 the limit is 2147483648: "-2147483648" is accepted, "2147483648" is not.
            if (!negative && magnitude == limit) return std::nullopt;
            numbers.push_back(negative ? static_cast<N>(-static_cast<std::int64_t>(magnitude))
                                       : static_cast<N>(magnitude));
        } else {
            // For uint32 the limit is 4294967296, itself out of range. "-0" passes as 0, "-1" does
            // not.
            if (magnitude == limit || (negative && magnitude != 0)) return std::nullopt;
            numbers.push_back(static_cast<N>(magnitude));
        }
    }
    return numbers;
}

}  // namespace

std::string ConfigParse::ReplaceNewLineSymbol(std::string_view str) {
    if (str.find_first_of("\\/") == std::string_view::npos) return std::string(str);  // most texts
    // The inner pass only puts in line feeds, so it cannot create a "/n" for the outer one.
    return ReplaceAll(ReplaceAll(str, "\\n", '\n'), "/n", '\n');
}

bool ConfigParse::StringIsNull(const std::optional<std::string>& str) {
    return !str || StringIsNull(std::string_view(*str));
}

bool ConfigParse::StringIsNull(std::string_view str) {
    return str.empty() || str == "0";
}

std::optional<std::vector<std::string>> ConfigParse::ToStringList(std::string_view str, char factor) {
    if (StringIsNull(str)) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = str.find(factor, pos);
        if (hit == std::string_view::npos) break;
        pieces.emplace_back(str.substr(pos, hit - pos));
        pos = hit + 1;
    }
    pieces.emplace_back(str.substr(pos));
    // Split at ',', "a,,b," gives "a", "" and "b", and "a,," gives "a" and "": only one empty
    // piece goes.
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::optional<std::vector<std::int32_t>> ConfigParse::ToIntList(std::string_view str, char factor) {
    return ToNumberList<std::int32_t>(str, factor);
}

std::optional<std::vector<std::uint32_t>> ConfigParse::ToUintList(std::string_view str, char factor) {
    return ToNumberList<std::uint32_t>(str, factor);
}

std::optional<std::string> ConfigParse::DelQuotationMarks(std::string_view str) {
    if (str.empty() || str.front() != '"') return std::string(str);
    // With one character, size() - 2 below would wrap around.
    if (str.size() < 2) return std::nullopt;
    return std::string(str.substr(1, str.size() - 2));
}

}  // namespace peckish::Assets::Config
