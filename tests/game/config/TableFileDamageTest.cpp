// The table reader on damaged files: every fault gives an error naming it and its byte offset, and
// no table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/config/assets/TableFileReader.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

using namespace peckish::Assets::Config;
using Bytes = std::vector<std::uint8_t>;

// Feeds TableFileReader broken byte streams and checks that it refuses each one with a fitting
// message and an offset inside the data. The damage test splices one replacement at a time into a
// fresh copy of the skin fixture, so the cases do not affect each other. The truncation test cuts
// the same fixture at every shorter length. The last test builds its own stream byte by byte, to
// reach a nesting depth the fixture does not have. The patterns and several messages depend on the
// exact bytes of that fixture, so regenerating it can require new values here.
constexpr std::ptrdiff_t kUnchecked = -1000000;

// Zero bytes survive because the string knows its length. For the same reason the entries below
// that contain zeros give an explicit length; a bare literal would end at the first zero.
Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Gives the first match only, or -1 when there is none, so a pattern must be long enough that its
// first occurrence is the intended place.
std::ptrdiff_t Find(const Bytes& bytes, const Bytes& pattern) {
    auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return it == bytes.end() ? -1 : it - bytes.begin();
}

struct Damage {
    const char* what;
    std::string pattern;      // the first place it occurs in the skin table fixture ...
    std::string replacement;  // ... is replaced by this
    std::string message;      // the error holds this
    // Can be negative when the reader reports the start of the record around the pattern. The
    // repeated key pattern is the key value itself, and the record that holds it begins 9 bytes
    // earlier, hence -9. For the cut sequence the bad byte follows the five bytes of tail_, hence
    // 5.
    std::ptrdiff_t offset;    // at the pattern's offset plus this
};

// The skin table fixture: records 2001 "tail_a" "TailA", 1001 "ball_a" "BirdA", 2002 "tail_b" null.
const Damage kDamages[] = {
    {"not a table file", std::string("\x00\x01", 2), std::string("\x01\x01", 2),
     "does not start with a serialization header", 0},
    {"format version", std::string("\xff\xff\xff\xff\x01", 5), std::string("\xff\xff\xff\xff\x02", 5),
     "unsupported format version 2.0", 4},
    {"root id missing", std::string("\x00\x01\x00\x00\x00\xff", 6),
     std::string("\x00\x4d\x00\x00\x00\xff", 6), "the root object 77 is not in the file", 1},
    {"bytes after the end", std::string("\x0a\x0b", 2), std::string("\x0a\x0b\x00", 3),
     "1 bytes follow the message end record", 2},
    {"invalid byte in a string", "tail_a",
     "tail\xff"
     "a",
     "a string is not valid UTF-8", 4},
    {"overlong encoding", "tail_a", "t\xc0\xafl_a", "a string is not valid UTF-8", 1},
    {"encoded surrogate", "tail_a", "t\xed\xa0\x80_a", "a string is not valid UTF-8", 1},
    {"cut multi-byte sequence", "tail_a", "tail_\xe4", "a string is not valid UTF-8", 5},
    {"lone continuation byte", "tail_a", "tail_\x80", "a string is not valid UTF-8", 5},
    {"invalid class name", "Assets.Config.SkinConfigDataConfig", "Assets.Config.SkinConfigDataConfi\xff",
     "a class name is not valid UTF-8", 33},
    {"string longer than the file", "\x06tail_b", "\x7ftail_b",
     "the data ends inside a string (127 bytes needed", 1},
    {"length over 31 bits", "\x06tail_b", "\xff\xff\xff\xff\x0ftail_b",
     "the length of a string does not fit in 31 bits", 0},
    {"member count beyond the file", std::string("\x04\x00\x00\x00\x02ID", 7),
     std::string("\xff\xff\xff\x7f\x02ID", 7), "declares 2147483647 members", kUnchecked},
    {"negative member count", std::string("\x04\x00\x00\x00\x02ID", 7),
     std::string("\xfe\xff\xff\xff\x02ID", 7), "declares a negative member count -2", kUnchecked},
    {"array length beyond the file", std::string("\x00\x01\x00\x00\x00\x03\x00\x00\x00\x03", 10),
     std::string("\x00\x01\x00\x00\x00\xff\xff\xff\x7f\x03", 10), "declares 2147483647 values", -5},
    {"negative array length", std::string("\x00\x01\x00\x00\x00\x03\x00\x00\x00\x03", 10),
     std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x03", 10), "negative length -1", -5},
    {"two-dimensional array", std::string("\x00\x01\x00\x00\x00\x03\x00\x00\x00\x03", 10),
     std::string("\x00\x02\x00\x00\x00\x03\x00\x00\x00\x03", 10), "has rank 2", -5},
    {"jagged array", std::string("\x00\x01\x00\x00\x00\x03\x00\x00\x00\x03", 10),
     std::string("\x01\x01\x00\x00\x00\x03\x00\x00\x00\x03", 10), "not a single-dimension array", -5},
    {"object id twice", std::string("\x06\x0d\x00\x00\x00\x05TailA", 11),
     std::string("\x06\x0c\x00\x00\x00\x05TailA", 11), "object id 12 is defined twice (first at byte 1929)",
     0},
    {"reference to nothing", std::string("\x09\x07\x00\x00\x00", 5), std::string("\x09\x63\x00\x00\x00", 5),
     "object -6 refers to object 99, which the file does not define", kUnchecked},
    {"repeated key", std::string("\xe9\x03\x00\x00", 4), std::string("\xd1\x07\x00\x00", 4),
     "key 2001 appears twice (first in the pair at byte 1514)", -9},
    {"unknown class metadata", std::string("\x01\xf8\xff\xff\xff\xfa\xff\xff\xff", 9),
     std::string("\x01\xf8\xff\xff\xff\x04\x03\x02\x01", 9), "which is not described before it", 0},
    {"record type the tables do not use", std::string("\x05\x07\x00\x00\x00\x1c", 6),
     std::string("\x11\x07\x00\x00\x00\x1c", 6),
     "a string array record (type 17) cannot stand at the top level", 0},
    {"record that is no value", std::string("\x09\x07\x00\x00\x00", 5),
     std::string("\x0b\x07\x00\x00\x00", 5), "a message end record cannot stand for a member value", 0},
    {"unknown member type kind", std::string("\x00\x00\x01\x01\x0f\x0f", 6),
     std::string("\x00\x09\x01\x01\x0f\x0f", 6),
     "member Type of Assets.Config.SkinConfigData has an unknown type kind 9", kUnchecked},
    {"unsupported primitive", std::string("\x00\x00\x01\x01\x0f\x0f", 6),
     std::string("\x00\x00\x01\x01\x03\x0f", 6),
     "member ID of Assets.Config.SkinConfigData has an unsupported primitive type 3", 4},
    {"library never defined", std::string("\x0f\x0f\x02\x00\x00\x00", 6),
     std::string("\x0f\x0f\x05\x00\x00\x00", 6),
     "class Assets.Config.SkinConfigData belongs to library 5, which the file does not define", kUnchecked},
    {"library defined twice", std::string("\x0a\x0b", 2),
     std::string("\x0a\x0c\x02\x00\x00\x00\x01"
                 "A\x0b",
                 9),
     "library id 2 is defined twice (first at byte 17)", 1},
    {"root of no game class", "Assets.Config.SkinConfigDataConfig", "Assets.Config.SkinConfigDataConfiX",
     "the root object is a Assets.Config.SkinConfigDataConfiX, which is not a table of the game", -6},
    {"no dictionary member", "ConfigBase`1+m_Datas", "ConfigBase`1+m_Dataz",
     "the table has no member ConfigBase`1+m_Datas", kUnchecked},
    {"record of another class", std::string("Data\x04\x00\x00\x00\x02ID", 11),
     std::string("Datb\x04\x00\x00\x00\x02ID", 11),
     "the record of key 2001 is a Assets.Config.SkinConfigDatb, not a Assets.Config.SkinConfigData",
     kUnchecked},
    {"null record", std::string("\x09\x07\x00\x00\x00", 5), "\x0a", "the record of key 2001 is null",
     kUnchecked},
    {"field of another type", std::string("\x00\x00\x01\x01\x0f\x0f", 6),
     std::string("\x00\x00\x01\x01\x08\x0f", 6), "member ID of Assets.Config.SkinConfigData is not a UInt32",
     kUnchecked},
    {"text field of another type", std::string("\x00\x00\x01\x01\x0f\x0f", 6),
     std::string("\x00\x00\x01\x02\x0f\x0f", 6),
     "member Prefab of Assets.Config.SkinConfigData is not a string", kUnchecked},
    {"member the game does not know", "\x04Icon", "\x04Icom", "has a member Icom that the game does not know",
     kUnchecked},
    {"text that is no string", std::string("\x06\x0d\x00\x00\x00\x05TailA", 11),
     std::string("\x09\x07\x00\x00\x00", 5),
     "the Prefab of key 2001 refers to object 7, which is not a string", kUnchecked},
};

TEST(TableFileReader, EveryDamageGivesItsErrorAndNoTable) {
    const Bytes original = peckish::test::Fixture("SkinConfigData");
    for (const Damage& d : kDamages) {
        Bytes pattern = B(d.pattern);
        std::ptrdiff_t at = Find(original, pattern);
        // A pattern that is no longer in the fixture ends the test here; without this the splice
        // below would start before the beginning of the data.
        ASSERT_GE(at, 0) << d.what;
        // The copy is built from three parts: everything before the pattern, the replacement, then
        // everything after the pattern. The two may differ in length, so bytes behind the splice
        // can move, while those before it keep their offsets.
        Bytes damaged(original.begin(), original.begin() + at);
        Bytes replacement = B(d.replacement);
        damaged.insert(damaged.end(), replacement.begin(), replacement.end());
        // Skips the length of the pattern, not of the replacement. For the case of bytes after the
        // end, 2 bytes give way to 3 and the file grows by one.
        damaged.insert(damaged.end(), original.begin() + at + static_cast<std::ptrdiff_t>(pattern.size()),
                       original.end());

        RawTable table;
        TableError error;
        // With no schema given, the reader has to find the table class from the root object, which
        // is what the case of a root of no game class relies on.
        EXPECT_FALSE(TableFileReader::Read(damaged, nullptr, table, error)) << d.what;
        // A refused file must not leave a half-filled table that a caller could take for a loaded
        // one.
        EXPECT_EQ(table.schema, nullptr) << d.what;
        // A substring search, so the entries can leave out the parts of a message that do not
        // matter to their case.
        EXPECT_NE(error.message.find(d.message), std::string::npos) << d.what << ": " << error.ToString();
        // kUnchecked lies far below any real relative offset, such as -9, so it cannot be mistaken
        // for one. These cases still have to pass the bound below.
        if (d.offset != kUnchecked) {
            EXPECT_EQ(error.offset, static_cast<std::size_t>(at + d.offset)) << d.what;
        }
        // Equality is allowed, because a fault can be found right at the end of the data.
        EXPECT_LE(error.offset, damaged.size()) << d.what;
    }
}

TEST(TableFileReader, EveryTruncationIsRefused) {
    const Bytes original = peckish::test::Fixture("SkinConfigData");
    // Stops one byte short of the full length, since the complete fixture is a good file.
    for (std::size_t size = 0; size < original.size(); ++size) {
        Bytes cut(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(size));
        RawTable table;
        TableError error;
        // ASSERT, so a reader that accepts a cut file stops at the first such length instead of
        // reporting a failure for many of them.
        ASSERT_FALSE(TableFileReader::Read(cut, nullptr, table, error)) << "cut at " << size;
        EXPECT_LE(error.offset, size);
        // Either a read runs past the end, or a count is refused as more than the rest can hold.
        bool named = size == 0 ? error.message == "the file is empty"
                               : error.message.find("the data ends inside") != std::string::npos ||
                                     error.message.find("bytes left can hold") != std::string::npos;
        // Length 0 has a message of its own. At other lengths the message depends on where the cut
        // falls: inside a value, or behind a count that promises more than the remaining bytes can
        // hold.
        EXPECT_TRUE(named) << "cut at " << size << ": " << error.ToString();
    }
}

// Appends a length-prefixed string.
void Lps(Bytes& out, const std::string& text) {
    // One length byte is enough for texts of up to 127 bytes, which the short names here respect;
    // longer ones need further length bytes in this format.
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void I32(Bytes& out, std::int32_t v) {
    // Writes the lowest byte first. The cast to unsigned comes before the shift so that negative
    // values are handled by their bit pattern: -1 becomes four bytes of 255.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

TEST(TableFileReader, DeepNestingIsReadWithoutRecursion) {
    // An object whose one member holds the next object inline, 300000 levels deep.
    Bytes stream = {0};
    // With the leading zero byte these four numbers make the 17-byte header. The first one names
    // object 1 as the root, and the last two are the format version, 1.0.
    for (std::int32_t v : {1, -1, 1, 0})
        I32(stream, v);
    // The library record takes 9 bytes: its type, a 4-byte id and the name with its length byte.
    // The class record after it therefore starts at byte 26.
    stream.push_back(12);
    I32(stream, 2);
    Lps(stream, "Lib");
    // Object 1 describes the class Deep in full, with one member called next. The inner objects
    // only refer back to this description, so it has to come first.
    stream.push_back(5);
    I32(stream, 1);
    Lps(stream, "Deep");
    I32(stream, 1);
    Lps(stream, "next");
    stream.push_back(4);  // a class member
    Lps(stream, "Deep");
    // Library 2 is written twice: once for the type of the member and once for the class itself.
    I32(stream, 2);
    I32(stream, 2);
    // Each round writes 9 bytes: the record type, a new object id and the id of the object that
    // described the class. No value follows, because the next round's record is that value. Ids
    // start at 10 to stay clear of 1 and 2, which are already taken.
    for (std::int32_t id = 10; id < 300010; ++id) {
        stream.push_back(1);
        I32(stream, id);
        I32(stream, 1);
    }
    // A null record fills the member of the innermost object and so completes all the open ones at
    // once; the message end record follows.
    stream.push_back(10);
    stream.push_back(11);

    RawTable table;
    TableError error;
    EXPECT_FALSE(TableFileReader::Read(stream, nullptr, table, error));
    // The nesting itself is well formed, so the only complaint is the class of the root, reported
    // at byte 26, where its record begins. A reader that called itself for each level could run
    // out of stack before giving this answer.
    EXPECT_EQ(error.ToString(), "at byte 26: the root object is a Deep, which is not a table of the game");
}

}  // namespace
