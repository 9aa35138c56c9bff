// The table file reader and writer against reference files written by an independent MS-NRBF serializer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/config/ConstStringDataConfig.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/config/assets/SkinConfigDataConfig.h"
#include "game/config/assets/TableFileReader.h"
#include "game/config/assets/TableFileWriter.h"
#include "game/config/assets/TableJson.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

using namespace peckish::Assets::Config;
using peckish::test::Fixture;

// A failed read comes back as text starting with "error ", so a comparison with an expected dump
// fails and shows the reader's reason in the same message. With the default null schema no
// particular class is asked for, and fixtures of different classes go through the same helper.
std::string DumpOf(const std::vector<std::uint8_t>& bytes, const TableSchema* expected = nullptr) {
    RawTable table;
    TableError error;
    if (!TableFileReader::Read(bytes, expected, table, error)) return "error " + error.ToString();
    return TableJson::Dump(table);
}

// The search starts again one byte after each hit, so overlapping matches count separately: "aa"
// is found twice in "aaa". The text is compared as raw bytes, zero bytes included, as long as the
// caller builds the string with an explicit length.
std::size_t CountOf(const std::vector<std::uint8_t>& bytes, const std::string& text) {
    std::vector<std::uint8_t> pattern(text.begin(), text.end());
    std::size_t count = 0;
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), pattern.begin(), pattern.end())) != bytes.end(); ++it) {
        ++count;
    }
    return count;
}

bool Contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
    return CountOf(bytes, text) > 0;
}

// The dump is an owning string, not a pointer, because some expected texts are joined at run time
// from the long values built in FixtureCases.
struct FixtureCase {
    const char* name;
    std::string dump;
};

// Other tests pick entries by position, [0] for ConstStringData and [4] for SkinConfigData, so new
// cases belong at the end. Records are listed in file order, not key order. These are the raw
// texts: the doubled backslash in "Line one\\nLine two" is JSON's escape for one stored backslash
// followed by an n, which only ConfigLoadTool turns into a line break.
std::vector<FixtureCase> FixtureCases() {
    // The lengths are chosen around the steps of the length prefix, which carries seven bits a
    // byte: 130 and 200 lie above 127 and need two bytes, 16500 lies above 16383 and needs three.
    const std::string longText(200, 'L'), name130(130, 'n'), content16500(16500, 'c');
    return {
        {"ConstStringData",
         R"({"class": "ConstStringDataConfig", "records": [{"key": 10, "ID": 10, "Content": "Birds"}, )"
         R"({"key": 1, "ID": 1, "Content": "Tap to start"}, {"key": 2, "ID": 2, "Content": "Line one\\nLine two"}, )"
         R"({"key": 3, "ID": 3, "Content": "a/nb"}, {"key": 4, "ID": 4, "Content": "Tap to start"}, )"
         R"({"key": 11, "ID": 11, "Content": ""}, {"key": 12, "ID": 12, "Content": ")" +
             longText + "\"}]}\n"},
        {"ConstStringDataCN",
         R"({"class": "ConstStringDataCNConfig", "records": [{"key": 10, "ID": 10, "Content": "小鸟"}, )"
         R"({"key": 11, "ID": 11, "Content": "尾巴"}, {"key": 1, "ID": 1, "Content": "点击开始"}, )"
         R"({"key": 5, "ID": 5, "Content": "表情 😀"}, {"key": 6, "ID": 6, "Content": "café"}]})"
         "\n"},
        {"LevelIndexData",
         R"({"class": "Assets.Config.LevelIndexDataConfig", "records": [)"
         R"({"key": 1, "ID": 1, "Type": 1, "Path": "1", "Gold": 10}, {"key": 2, "ID": 2, "Type": 1, "Path": "2", "Gold": 11}, )"
         R"({"key": 3, "ID": 3, "Type": 2, "Path": "Tower3", "Gold": 12}, {"key": 200, "ID": 200, "Type": 1, "Path": "1", "Gold": 50}, )"
         R"({"key": 4294967295, "ID": 4294967295, "Type": 1, "Path": "last", "Gold": 4294967295}, )"
         R"({"key": 0, "ID": 0, "Type": 1, "Path": "zero", "Gold": 0}]})"
         "\n"},
        {"LevelIndexData_NullPath",
         R"({"class": "Assets.Config.LevelIndexDataConfig", "records": [{"key": 1, "ID": 1, "Type": 1, "Path": null, "Gold": 10}]})"
         "\n"},
        {"SkinConfigData", R"({"class": "Assets.Config.SkinConfigDataConfig", "records": [)"
                           R"({"key": 2001, "ID": 2001, "Type": 2, "Icon": "tail_a", "Prefab": "TailA"}, )"
                           R"({"key": 1001, "ID": 1001, "Type": 1, "Icon": "ball_a", "Prefab": "BirdA"}, )"
                           R"({"key": 2002, "ID": 2002, "Type": 2, "Icon": "tail_b", "Prefab": null}]})"
                           "\n"},
        {"SkinConfigData_Cleared", "{\"class\": \"Assets.Config.SkinConfigDataConfig\", \"records\": []}\n"},
        {"TestConfigData",
         R"({"class": "Assets.Config.TestConfigDataConfig", "records": [{"key": 1, "ID": 1, "Name": ")" +
             name130 + R"(", "Content": ")" + content16500 +
             R"("}, {"key": 2, "ID": 2, "Name": null, "Content": "多字节 text"}, )"
             R"({"key": 3, "ID": 3, "Name": "third", "Content": "x"}]})"
             "\n"},
        {"TestConfigData_Empty", "{\"class\": \"Assets.Config.TestConfigDataConfig\", \"records\": []}\n"},
    };
}

TEST(TableFileReader, ReadsEveryReferenceFixture) {
    for (const FixtureCase& c : FixtureCases()) {
        EXPECT_EQ(DumpOf(Fixture(c.name)), c.dump) << c.name;
    }
}

TEST(TableFileReader, FixturesCoverReferencesAndLengthPrefixes) {
    // The repeated text is one string object, so the second use is a member reference.
    EXPECT_EQ(CountOf(Fixture("ConstStringData"), "Tap to start"), 1u);
    // Records 1 and 200 both have the path "1", yet its length byte and character occur once, so
    // the second use is a reference. The literal is split because "\x011" would be read as a
    // single hex escape, and the length 2 is given explicitly.
    EXPECT_EQ(CountOf(Fixture("LevelIndexData"), std::string("\x01"
                                                             "1",
                                                             2)),
              1u);
    // 200 bytes take a two-byte length, 16500 bytes three.
    EXPECT_TRUE(Contains(Fixture("ConstStringData"),
                         "\xC8\x01"
                         "LLLL"));
    // The prefix stores the low seven bits first, and a set top bit means another byte follows. F4
    // 80 01 is 116 + 0 * 128 + 1 * 16384 = 16500, and C8 01 above is 72 + 1 * 128 = 200.
    EXPECT_TRUE(Contains(Fixture("TestConfigData"),
                         "\xF4\x80\x01"
                         "cccc"));
}

TEST(TableFileReader, IdsNeedNotBeDenseOrPositive) {
    // Give the shared text (id 21, referred to once) a far-away negative id instead.
    std::vector<std::uint8_t> bytes = Fixture("ConstStringData");
    // One record type byte, a four-byte little-endian id (0x15 is 21), one length byte (0x0c is
    // 12) and twelve characters make 18 bytes. The count has to be passed, because the zero bytes
    // of the id would otherwise end the string early.
    const std::string definition("\x06\x15\x00\x00\x00\x0cTap to start", 18);
    // A member reference is its type byte and the same four-byte id, five bytes in all.
    const std::string reference("\x09\x15\x00\x00\x00", 5);
    // The definition and the reference must both be changed, or the reference would point to an id
    // that no longer exists. The new id is as long as the old one, so nothing behind it moves.
    for (const std::string& pattern : {definition, reference}) {
        auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
        ASSERT_NE(at, bytes.end());
        const std::uint8_t farAway[] = {0x01, 0x00, 0x00, 0x80};  // -2147483647
        // Skips the record type byte at the match and overwrites just the four id bytes.
        std::copy(std::begin(farAway), std::end(farAway), at + 1);
    }
    // Ids are not part of a dump, so the renumbered file has to read exactly like the untouched
    // fixture.
    EXPECT_EQ(DumpOf(bytes), FixtureCases()[0].dump);
}

TEST(TableFileWriter, WritesTheBytesOfTheReferenceFiles) {
    // The cleared table differs only in its dictionary's change count, so it is left out.
    for (const char* name :
         {"ConstStringData", "ConstStringDataCN", "LevelIndexData", "LevelIndexData_NullPath",
          "SkinConfigData", "TestConfigData", "TestConfigData_Empty"}) {
        // The table read below views these bytes, so they must stay alive and unchanged until
        // Write has finished. They also serve as the expected output, which makes this a
        // byte-for-byte round trip.
        std::vector<std::uint8_t> original = Fixture(name);
        RawTable table;
        TableError error;
        ASSERT_TRUE(TableFileReader::Read(original, nullptr, table, error))
            << name << " " << error.ToString();
        EXPECT_EQ(TableFileWriter::Write(table), original) << name;
    }
}

TEST(TableFileWriter, LibraryNameIsASetting) {
    const std::vector<std::uint8_t> original = Fixture("SkinConfigData");  // the table views it
    RawTable table;
    TableError error;
    ASSERT_TRUE(TableFileReader::Read(original, nullptr, table, error));
    // The same records are written under another library name. The checks below look for the new
    // name and for the absence of the old one, so a writer that replaced only some of the mentions
    // would be caught.
    std::vector<std::uint8_t> bytes = TableFileWriter::Write(table, "Other.Lib, Version=2.0.0.0");
    EXPECT_TRUE(Contains(bytes, "Other.Lib, Version=2.0.0.0"));
    EXPECT_FALSE(Contains(bytes, "Peckish.Config"));
    // The reader ignores which library the classes are said to live in.
    EXPECT_EQ(DumpOf(bytes), FixtureCases()[4].dump);
}

TEST(ConfigLoadTool, LoadsTypedTablesAndCleansUpTheirTexts) {
    std::string error;
    auto bytes = Fixture("ConstStringData");
    // The span does not own its bytes, so the fixture is kept in a named vector for the rest of
    // the test, not passed as a temporary.
    auto texts = ConfigLoadTool::LoadConfig<peckish::ConstStringDataConfig, peckish::ConstStringData>(
        std::span<const std::uint8_t>(bytes), &error);
    ASSERT_TRUE(texts) << error;
    // The file holds a backslash and an n here, as the raw dump in FixtureCases shows. Loading
    // turns the pair into a real line break, and "/n" in record 3 is treated the same way.
    EXPECT_EQ(texts->GetData(2)->Content, "Line one\nLine two");
    EXPECT_EQ(texts->GetData(3)->Content, "a\nb");
    EXPECT_EQ(texts->GetData(11)->Content, "");

    const auto& list = texts->GetDataList();
    // A hard stop, because front() on an empty list below would be undefined.
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list.front()->ID, 10u);  // the file's order, not the keys'
    // Compares addresses: a second call hands out the same list object, so references taken
    // earlier keep pointing at the current one.
    EXPECT_EQ(&texts->GetDataList(), &list);

    // No bytes at all gives a null table, the same answer as a table that was refused.
    auto none = ConfigLoadTool::LoadConfig<peckish::ConstStringDataConfig, peckish::ConstStringData>(
        std::nullopt, &error);
    EXPECT_EQ(none, nullptr);
}

TEST(ConfigLoadTool, RefusesTheWrongTableAndTextsThatCannotBeCleanedUp) {
    struct Case {
        const char* fixture;
        std::string error;
    } cases[] = {
        {"LevelIndexData",
         "at byte 92: the root object is a Assets.Config.LevelIndexDataConfig, not a "
         "Assets.Config.SkinConfigDataConfig"},
        {"SkinConfigData", ""},
    };
    // A non-empty expected error means the load must give null, an empty one that it must succeed
    // and leave the error text empty. SkinConfigData loads although its last record has a null
    // Prefab, unlike the null Path further down.
    for (const Case& c : cases) {
        std::string error;
        auto bytes = Fixture(c.fixture);
        auto skins = ConfigLoadTool::LoadConfig<SkinConfigDataConfig, SkinConfigData>(
            std::span<const std::uint8_t>(bytes), &error);
        EXPECT_EQ(skins == nullptr, !c.error.empty()) << c.fixture;
        EXPECT_EQ(error, c.error);
    }

    std::string error;
    auto bytes = Fixture("LevelIndexData_NullPath");
    // The extra parentheses keep the comma between the template arguments from being taken as a
    // separator of macro arguments.
    EXPECT_EQ((ConfigLoadTool::LoadConfig<LevelIndexDataConfig, LevelIndexData>(
                  std::span<const std::uint8_t>(bytes), &error)),
              nullptr);
    EXPECT_EQ(error, "record with key 1: Path is null");
}

TEST(ConfigBase, MissingKeyLogsAndAnswersNull) {
    // Created before the load, so the exact comparison of lines below also proves that loading
    // logged no error of its own.
    peckish::test::ErrorLog log;
    auto bytes = Fixture("LevelIndexData");
    auto levels = ConfigLoadTool::LoadConfig<LevelIndexDataConfig, LevelIndexData>(
        std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(levels);
    // The fixture has the keys 0, 1, 2, 3, 200 and 4294967295, so 7 is a real gap.
    EXPECT_EQ(levels->GetData(7), nullptr);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"can't find Assets.Config.LevelIndexDataConfig data by key = 7"});
    // The largest unsigned 32-bit key is an ordinary key: it is neither taken for -1 nor used as a
    // mark for "missing".
    EXPECT_EQ(levels->GetData(4294967295u)->Gold, 4294967295u);
}

TEST(ConfigBase, AddDataKeepsTheFirstRecordOfAKeyAndTheListStaysAsFirstBuilt) {
    LevelIndexDataConfig table;
    LevelIndexData first;
    first.ID = 5;
    first.Path = "first";
    table.AddData(first);
    // This call is what builds the list, at a moment when the table holds one record. Moving it
    // below the later additions would change the size expected at the end.
    const auto& list = table.GetDataList();
    LevelIndexData second = first;
    second.Path = "second";
    table.AddData(second);
    LevelIndexData other;
    other.ID = 6;
    table.AddData(other);
    EXPECT_EQ(table.GetData(5)->Path, "first");
    // The keys 5 and 6 count, while the second record with key 5 was dropped.
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(list.size(), 1u);  // built before the last addition, handed out unchanged
    EXPECT_EQ(&table.GetDataList(), &list);
}

}  // namespace
