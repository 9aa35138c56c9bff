/*
 * Pins down the JSON text that stored data uses and how it is read back. The sample types list
 * their members in a Fields template, which hands a visitor each name with a reference to the
 * value, so writing and reading share one description. The tests compare exact text, then send
 * values through ToJson and FromJson, and finally check that partial input merges into an object
 * and that bad input leaves it unchanged.
 */
#include "engine/io/JsonUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

using engine::JsonUtility;

struct LevelData {
    int BestScore = 0;
    int UnlockVoxelIndex = 0;
    int EnterTimes = 0;
    template <class V>
    void Fields(V& v) {
        v("BestScore", BestScore);
        v("UnlockVoxelIndex", UnlockVoxelIndex);
        v("EnterTimes", EnterTimes);
    }
};

// The key/value wrapper the game keeps its collect-status table in: the map itself is not written;
// its keys and values go out as two lists and come back into the map.
struct CollectStatusWrapper : engine::ISerializationCallbackReceiver {
    std::vector<std::pair<int, int>> table;  // skin ID and status, in the order the IDs were added
    std::vector<int> keys;
    std::vector<int> values;
    // Not listed in Fields, so it never reaches the JSON. It shows whether the hook ran on the
    // caller's object or on another one.
    int beforeCalls = 0;

    template <class V>
    void Fields(V& v) {
        v("keys", keys);
        v("values", values);
    }
    void OnBeforeSerialize() override {
        ++beforeCalls;
        // The lists may still be filled from an earlier read. Without clearing, writing again
        // would append each pair a second time.
        keys.clear();
        values.clear();
        for (const auto& [key, value] : table) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    void OnAfterDeserialize() override {
        table.clear();
        // Stops at the shorter list, so a key without a value, or a value without a key, is
        // dropped instead of being read out of range.
        for (size_t i = 0; i < std::min(keys.size(), values.size()); ++i)
            table.emplace_back(keys[i], values[i]);
    }
};

// The gap makes the number distinguishable from the position: Rare is written as 3, not 1.
enum class SkinType { Normal = 0, Rare = 3 };

// Holds the field types the tests exercise, with defaults at awkward values such as the 32-bit
// unsigned maximum and the 64-bit minimum. A failed read is detected by comparing with these
// defaults, so changing one changes expected texts below.
struct Everything {
    int32_t i32 = -7;
    uint32_t u32 = 4294967295u;
    int64_t i64 = std::numeric_limits<int64_t>::min();
    float f = 0.1f;
    double d = 0.1;
    bool flag = true;
    // Covers quotes and a line break, which are escaped, and a three-byte UTF-8 character, which
    // is written as it stands.
    std::string text = "say \"hi\"\n\xe4\xb8\xad";
    SkinType type = SkinType::Rare;
    std::vector<float> speeds{0.5f, 1.0f, 100.0f};
    // The elements are packed bits reached through proxies, not real bool references, so this list
    // needs handling of its own.
    std::vector<bool> switches{true, false};
    std::vector<LevelData> levels{LevelData{1, 2, 3}};
    LevelData nested{4, 5, 6};
    // Named in Fields like the others, but a map has no JSON form here: the member is left out on
    // writing and skipped on reading. The same goes for the shared pointer and the vector of maps.
    std::map<int, int> notWritten{{1, 2}};
    std::shared_ptr<int> alsoNotWritten;
    std::vector<std::map<int, int>> vectorOfMaps;

    template <class V>
    void Fields(V& v) {
        v("i32", i32);
        v("u32", u32);
        v("i64", i64);
        v("notWritten", notWritten);
        v("f", f);
        v("d", d);
        v("flag", flag);
        v("text", text);
        v("type", type);
        v("speeds", speeds);
        v("switches", switches);
        v("alsoNotWritten", alsoNotWritten);
        v("levels", levels);
        v("nested", nested);
        v("vectorOfMaps", vectorOfMaps);
    }
};

struct OneFloat {
    float f;
    template <class V>
    void Fields(V& v) {
        v("f", f);
    }
};

struct ManyFloats {
    std::vector<float> values;
    template <class V>
    void Fields(V& v) {
        v("values", values);
    }
};

// Has no Fields template at all, which must still compile and write an empty object.
struct NoFields {
    std::map<int, LevelData> levels;
};

TEST(JsonUtility, WritesStoredFormatsByteForByte) {
    EXPECT_EQ(JsonUtility::ToJson(LevelData{}), R"({"BestScore":0,"UnlockVoxelIndex":0,"EnterTimes":0})");

    CollectStatusWrapper wrapper;
    wrapper.table = {{1001, 1}, {1004, 1}};
    EXPECT_EQ(JsonUtility::ToJson(wrapper), R"({"keys":[1001,1004],"values":[1,1]})");
    EXPECT_EQ(wrapper.beforeCalls, 0) << "the hook runs on a copy";
    EXPECT_TRUE(wrapper.keys.empty());

    // A map (the level-record map, say) has no serialisable fields.
    EXPECT_EQ(JsonUtility::ToJson(std::map<int, LevelData>{{1, LevelData{}}}), "{}");
    EXPECT_EQ(JsonUtility::ToJson(NoFields{}), "{}");
}

TEST(JsonUtility, WritesEveryFieldTypeInDeclarationOrder) {
    // The unsupported members sit between supported ones in Fields, so this also checks that they
    // leave no name and no stray comma.
    EXPECT_EQ(JsonUtility::ToJson(Everything{}),
              R"({"i32":-7,"u32":4294967295,"i64":-9223372036854775808,"f":0.1,"d":0.1,"flag":true,)"
              R"("text":"say \"hi\"\n中","type":3,"speeds":[0.5,1,100],"switches":[true,false],)"
              R"("levels":[{"BestScore":1,"UnlockVoxelIndex":2,"EnterTimes":3}],)"
              R"("nested":{"BestScore":4,"UnlockVoxelIndex":5,"EnterTimes":6}})");
}

TEST(JsonUtility, FloatsAreShortestAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // The cases sit on both sides of the switch in notation: 16777216 stays plain digits, while
    // the very small and very large values use an exponent of at least two digits.
    for (const Case& c : {Case{0.5f, "0.5"}, Case{1.0f, "1"}, Case{100.0f, "100"}, Case{0.1f, "0.1"},
                          Case{-2.25f, "-2.25"}, Case{16777216.0f, "16777216"}, Case{1e-7f, "1e-07"},
                          Case{std::numeric_limits<float>::max(), "3.4028235e+38"}}) {
        EXPECT_EQ(JsonUtility::ToJson(OneFloat{c.value}), std::string(R"({"f":)") + c.text + "}");
    }

    // Bit patterns spread over the whole float range survive a round trip.
    ManyFloats many;
    uint32_t bits = 12345;
    while (many.values.size() < 20000) {
        // Unsigned arithmetic wraps at 32 bits, which is what spreads the patterns. The fixed
        // start value gives the same floats on every run, so a failure can be repeated.
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaNs are written as null and could not come back with the same bits, so
        // they are skipped and the loop runs until 20000 finite values are collected.
        if (std::isfinite(f)) many.values.push_back(f);
    }
    many.values.push_back(std::numeric_limits<float>::denorm_min());
    // The one magnitude whose shortest text ("7.038531e-26") reads, through a double, as its neighbour.
    for (uint32_t pattern : {0x15ae43fdu, 0x95ae43fdu}) {
        float f;
        std::memcpy(&f, &pattern, sizeof f);
        many.values.push_back(f);
    }
    std::optional<ManyFloats> back = JsonUtility::FromJson<ManyFloats>(JsonUtility::ToJson(many), nullptr);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->values.size(), many.values.size());
    for (size_t i = 0; i < many.values.size(); ++i) {
        // Compares bits rather than values, so a zero that lost its sign would fail too.
        ASSERT_EQ(std::memcmp(&back->values[i], &many.values[i], sizeof(float)), 0) << many.values[i];
    }
}

TEST(JsonUtility, NonFiniteFloatsWriteAsNullAndReadAsNaN) {
    Everything e;
    e.f = std::numeric_limits<float>::infinity();
    e.d = std::nan("");
    std::string text = JsonUtility::ToJson(e);
    EXPECT_NE(text.find(R"("f":null,"d":null)"), std::string::npos) << text;
    // Null reads as NaN whatever was written, so the infinity does not survive the round trip.
    std::optional<Everything> back = JsonUtility::FromJson<Everything>(text, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(back->f));
    EXPECT_TRUE(std::isnan(back->d));
}

TEST(JsonUtility, EverythingRoundTrips) {
    // The supported fields get values unlike their defaults, so one that was silently not read
    // would show in the comparison.
    Everything e;
    e.i32 = 2147483647;
    e.u32 = 0;
    // A double would round this to 9223372036854775808, so a reader that went through one could
    // not return it.
    e.i64 = std::numeric_limits<int64_t>::max();
    e.f = 3.14159f;
    e.d = 1.0 / 3.0;
    e.flag = false;
    e.text = "";
    e.type = SkinType::Normal;
    e.speeds = {};
    e.switches = {false, false, true};
    e.levels = {LevelData{7, 8, 9}, LevelData{}};
    e.nested = LevelData{10, 11, 12};
    std::string text = JsonUtility::ToJson(e);
    std::optional<Everything> back = JsonUtility::FromJson<Everything>(text, nullptr);
    ASSERT_TRUE(back);
    // Everything has no equality operator. Equal text covers all written fields at once, and the
    // checks below add exact values.
    EXPECT_EQ(JsonUtility::ToJson(*back), text);
    EXPECT_EQ(back->i64, e.i64);
    EXPECT_EQ(back->d, e.d);
    EXPECT_EQ(back->switches, e.switches);
    EXPECT_EQ(back->levels.size(), 2u);
}

TEST(JsonUtility, WrapperRebuildsItsMap) {
    CollectStatusWrapper wrapper;
    // The IDs are deliberately unsorted: the order of insertion has to survive, which a sorted map
    // would lose.
    wrapper.table = {{1001, 1}, {1004, 1}, {1002, 0}};
    std::optional<CollectStatusWrapper> back =
        JsonUtility::FromJson<CollectStatusWrapper>(JsonUtility::ToJson(wrapper), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table, wrapper.table);

    // Lists of different lengths: the shorter one decides.
    back =
        JsonUtility::FromJson<CollectStatusWrapper>(R"({"keys":[1001,1004,1007],"values":[1,1]})", nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table, (std::vector<std::pair<int, int>>{{1001, 1}, {1004, 1}}));
}

TEST(JsonUtility, MissingMembersKeepValuesAndUnknownOnesAreIgnored) {
    Everything e;
    e.nested = LevelData{4, 5, 6};
    std::string error;
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(
        R"({"i32": 12, "unknown": {"deep": [1, {"x": null}]}, "nested": {"EnterTimes": 60, "Other": "x"},
            "notWritten": 5, "alsoNotWritten": "x"})",
        e, &error))
        << error;
    EXPECT_EQ(e.i32, 12);
    EXPECT_EQ(e.u32, 4294967295u);
    EXPECT_EQ(e.f, 0.1f);
    // A nested object is merged, not replaced: the input names EnterTimes alone, so BestScore
    // keeps its 4.
    EXPECT_EQ(e.nested.BestScore, 4);
    EXPECT_EQ(e.nested.EnterTimes, 60);
    // The input gave this member a plain number. As the field is skipped, that is no type error
    // and the map keeps its entry.
    EXPECT_EQ(e.notWritten.size(), 1u);

    // Elements of a list start from their defaults.
    std::optional<Everything> listed =
        JsonUtility::FromJson<Everything>(R"({"levels": [{"EnterTimes": 2}, {}]})", nullptr);
    ASSERT_TRUE(listed);
    // A list is replaced as a whole. The default already held one element with BestScore 1, yet
    // the first element read back has 0, so old elements are not reused.
    ASSERT_EQ(listed->levels.size(), 2u);
    EXPECT_EQ(listed->levels[0].BestScore, 0);
    EXPECT_EQ(listed->levels[0].EnterTimes, 2);

    // A whole number written with a point still reads into an integer.
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(R"({"i32": 5.0})", e, nullptr));
    EXPECT_EQ(e.i32, 5);
}

TEST(JsonUtility, BadInputIsAnErrorAndChangesNothing) {
    // The second text is a fragment the error must contain. Field names include their quotes, so
    // the complete path has to match: a nested member is joined with a dot and a list element is
    // given by its index from zero, as in "levels[1].BestScore".
    struct Case {
        const char* text;
        const char* errorMentions;
    };
    // The numeric cases lie just outside the types: 2147483648 is one above the 32-bit maximum,
    // and 1e39 is a valid double but exceeds the float maximum of about 3.4e38.
    const Case cases[] = {
        {"", "malformed"},
        {"{", "malformed"},
        {R"({"i32": 1,})", "malformed"},
        {R"({"i32": 1} {})", "malformed"},
        {"[1, 2]", "object"},
        {"12", "object"},
        {R"({"i32": "5"})", "\"i32\""},
        {R"({"i32": 5.5})", "\"i32\""},
        {R"({"i32": 2147483648})", "\"i32\""},
        {R"({"u32": -1})", "\"u32\""},
        {R"({"i64": 9223372036854775808})", "\"i64\""},
        {R"({"f": "0.5"})", "\"f\""},
        {R"({"f": 1e39})", "\"f\""},
        {R"({"flag": 1})", "\"flag\""},
        {R"({"text": 5})", "\"text\""},
        {R"({"type": "Rare"})", "\"type\""},
        {R"({"speeds": 1})", "\"speeds\""},
        {R"({"levels": [{"BestScore": 1}, {"BestScore": "x"}]})", "\"levels[1].BestScore\""},
        {R"({"nested": [1]})", "\"nested\""},
        {R"({"i32": 9, "nested": {"EnterTimes": true}})", "\"nested.EnterTimes\""},
    };
    for (const Case& c : cases) {
        Everything e;
        e.i32 = 1;
        // Taken before the read to detect partial changes. In the last case i32 is valid and comes
        // before the faulty member, yet its 9 must not show up in the object.
        std::string before = JsonUtility::ToJson(e);
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJsonOverwrite(c.text, e, &error)) << c.text;
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(JsonUtility::ToJson(e), before) << c.text;
        // The same text is refused when creating a new object, and a null error pointer is allowed
        // on failure.
        EXPECT_FALSE(JsonUtility::FromJson<Everything>(c.text, nullptr)) << c.text;
    }
}

}  // namespace
