// The text helpers of config records; both helper classes must behave the same.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/config/ConfigParse.h"
#include "game/config/assets/ConfigParse.h"

namespace {

using Strings = std::optional<std::vector<std::string>>;
using Ints = std::optional<std::vector<std::int32_t>>;
using Uints = std::optional<std::vector<std::uint32_t>>;

template <class Parse>
void CheckHelpers() {
    struct Line {
        std::string text, expected;
    } lines[] = {
        {"a\\nb", "a\nb"},   // a real backslash and n
        {"a/nb", "a\nb"},    // slash n
        {"a\nb", "a\nb"},    // a real line feed stays
        {"\\\\n", "\\\n"},   // only the backslash right before the n goes
        {"\\t/x", "\\t/x"},  // nothing else is escaped
        {"", ""},
    };
    for (const Line& l : lines)
        EXPECT_EQ(Parse::ReplaceNewLineSymbol(l.text), l.expected) << l.text;

    EXPECT_TRUE(Parse::StringIsNull(std::optional<std::string>()));
    EXPECT_TRUE(Parse::StringIsNull(""));
    EXPECT_TRUE(Parse::StringIsNull("0"));
    EXPECT_FALSE(Parse::StringIsNull("00"));
    EXPECT_FALSE(Parse::StringIsNull(std::string(" ")));

    struct Split {
        std::string text;
        Strings expected;
    } splits[] = {
        {"1,2,3,", std::vector<std::string>{"1", "2", "3"}},
        {"1,,2", std::vector<std::string>{"1", "", "2"}},
        {"1,,", std::vector<std::string>{"1", ""}},  // only one empty last piece is dropped
        {",", std::vector<std::string>{""}},
        {"abc", std::vector<std::string>{"abc"}},
        {"0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Split& s : splits)
        EXPECT_EQ(Parse::ToStringList(s.text, ','), s.expected) << s.text;

    struct IntCase {
        std::string text;
        Ints ints;
        Uints uints;
    } numbers[] = {
        {"0", std::vector<std::int32_t>{}, std::vector<std::uint32_t>{}},  // "no value", not a list holding 0
        {"1,,2,", std::vector<std::int32_t>{1, 2}, std::vector<std::uint32_t>{1, 2}},
        {" 7 ;+8", std::nullopt, std::nullopt},  // with ',' as the factor, "7 ;+8" is one piece
        {"-5,6", std::vector<std::int32_t>{-5, 6}, std::nullopt},
        {"2147483647,-2147483648", std::vector<std::int32_t>{2147483647, -2147483647 - 1}, std::nullopt},
        {"2147483648", std::nullopt, std::vector<std::uint32_t>{2147483648u}},
        {"4294967295", std::nullopt, std::vector<std::uint32_t>{4294967295u}},
        {"4294967296", std::nullopt, std::nullopt},
        {" 3 , +4", std::vector<std::int32_t>{3, 4}, std::vector<std::uint32_t>{3, 4}},
        {"-0", std::vector<std::int32_t>{0}, std::vector<std::uint32_t>{0}},
        {"1,x", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
    };
    for (const IntCase& n : numbers) {
        EXPECT_EQ(Parse::ToIntList(n.text, ','), n.ints) << n.text;
        EXPECT_EQ(Parse::ToUintList(n.text, ','), n.uints) << n.text;
    }
    EXPECT_EQ(Parse::ToIntList("1|2", '|'), (std::vector<std::int32_t>{1, 2}));
}

TEST(ConfigParse, BothHelperClassesBehaveAsTheRecordsExpect) {
    CheckHelpers<peckish::Assets::Config::ConfigParse>();
    CheckHelpers<peckish::ConfigParse>();
}

TEST(ConfigParse, DelQuotationMarks) {
    using peckish::Assets::Config::ConfigParse;
    EXPECT_EQ(ConfigParse::DelQuotationMarks("\"quoted\""), "quoted");
    EXPECT_EQ(ConfigParse::DelQuotationMarks("say \"hi\""), "say \"hi\"");  // the first quote is not first
    EXPECT_EQ(ConfigParse::DelQuotationMarks("\"open"), "ope");  // the last character goes, quote or not
    EXPECT_EQ(ConfigParse::DelQuotationMarks("\"\""), "");
    EXPECT_EQ(ConfigParse::DelQuotationMarks(""), "");
    EXPECT_EQ(ConfigParse::DelQuotationMarks("\""),
              std::nullopt);  // a single quote cannot lose two characters
}

}  // namespace
