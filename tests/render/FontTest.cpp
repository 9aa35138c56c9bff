// Text measurement and wrapping with the default font, UTF-8 decoding, and damaged font files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Font.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Font;
using engine::TextLine;

// Gives each test a default font at hand and a way to read wrapped lines back as strings.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `font` without checking it for null.
        font = Font::Default();
        ASSERT_TRUE(font) << "the default font (fonts-dejavu-core) is needed";
    }
    // Turns each TextLine back into text. `begin` and `end` are byte offsets into `text` with
    // `end` excluded, so an empty line has both equal and yields an empty string.
    std::vector<std::string> Lines(const std::string& text, float size, float width) {
        std::vector<std::string> out;
        for (const TextLine& l : font->WrapLines(text, size, width))
            out.push_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontTest, MetricsScaleWithTheSize) {
    EXPECT_GT(font->LineHeight(20), font->Ascent(20));
    // The tight tolerance demands unrounded metrics. With whole pixels, a height of 23.3 would
    // become 23 and one of 46.6 would become 47, and 47 is not twice 23.
    EXPECT_NEAR(font->LineHeight(40), 2 * font->LineHeight(20), 1e-3f);
    EXPECT_NEAR(font->MeasureWidth("Peck", 40), 2 * font->MeasureWidth("Peck", 20), 1e-3f);
    // DejaVu Sans: an em of 20 pixels sets lines about 23 pixels apart.
    EXPECT_NEAR(font->LineHeight(20), 23.3f, 0.5f);
    EXPECT_GT(font->MeasureWidth("WWW", 16), font->MeasureWidth("iii", 16));
    EXPECT_EQ(font->MeasureWidth("", 16), 0.0f);
}

TEST_F(FontTest, MeasureTakesTheWidestLineAndCountsLines) {
    const float a = font->MeasureWidth("short", 18), b = font->MeasureWidth("a longer line", 18);
    // The widest line stands in the middle, so a measure that took the first or the last line
    // would give another number.
    EXPECT_FLOAT_EQ(font->MeasureWidth("short\na longer line\nx", 18), b);
    glm::vec2 size = font->Measure("short\na longer line\nx", 18);
    EXPECT_FLOAT_EQ(size.x, b);
    EXPECT_FLOAT_EQ(size.y, 3 * font->LineHeight(18));
    EXPECT_LT(a, b);
    // Trailing spaces do not widen a line.
    EXPECT_FLOAT_EQ(font->MeasureWidth("short   ", 18), a);
}

TEST_F(FontTest, WrapsAtSpacesAndNeverExceedsTheWidth) {
    const std::string text = "the bird hangs by its beak in a tower of blocks";
    // The spare pixel keeps rounding from pushing "hangs" to the next line, yet is far too little
    // to let " by" in as well.
    const float width = font->MeasureWidth("the bird hangs", 16) + 1;
    std::vector<std::string> lines = Lines(text, 16, width);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "the bird hangs");
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(font->MeasureWidth(l, 16), width) << l;
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ');
        // Joining with single spaces must restore the text, which shows that each break swallows
        // exactly one space and that no letter is lost or doubled.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, text);
    // The width stored in each line has to respect the limit too, not just the width measured
    // again from its text.
    for (const TextLine& l : font->WrapLines(text, 16, width))
        EXPECT_LE(l.width, width);
}

TEST_F(FontTest, WrapCases) {
    struct Case {
        const char* text;
        const char* fitting;  // the width is this text's width
        std::vector<std::string> lines;
    };
    // Empty text still yields one empty line rather than none. In the cut word, ten letters at
    // about four to a line leave "ij" for the third.
    const Case cases[] = {
        // Explicit breaks are kept, empty lines included.
        {"one\n\ntwo", "one two three", {"one", "", "two"}},
        // A word wider than the line is cut between letters.
        {"abcdefghij", "abcd", {"abcd", "efgh", "ij"}},
        // Ideographs break anywhere.
        {"\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b",
         "\xe4\xb8\x80\xe4\xba\x8c",
         {"\xe4\xb8\x80\xe4\xba\x8c", "\xe4\xb8\x89\xe5\x9b\x9b"}},
        {"", "abc", {""}},
    };
    for (const Case& c : cases) {
        // Half a pixel lets the fitting text itself pass despite rounding, but is less than one
        // more letter needs.
        const float width = font->MeasureWidth(c.fitting, 16) + 0.5f;
        EXPECT_EQ(Lines(c.text, 16, width), c.lines) << c.text;
    }
    // No width: only explicit breaks.
    EXPECT_EQ(Lines("a b c d e f g", 16, 0), std::vector<std::string>{"a b c d e f g"});
}

TEST(Utf8Test, DecodesValidSequencesAndReplacesBrokenOnes) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> codepoints;
    };
    // A good sequence packs its payload bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9. In a broken one
    // each byte costs one U+FFFD, and decoding picks up again at the next byte, so the A after a
    // cut sequence survives. That literal is split in two because A is a hex digit and would
    // otherwise be read as part of the \xb8 escape.
    const Case cases[] = {
        {"A\xc3\xa9", {U'A', 0xE9}},
        {"\xe4\xb8\x80", {0x4E00}},
        {"\xf0\x9f\x90\xa6", {0x1F426}},
        {"\xff", {0xFFFD}},
        {"\xc3", {0xFFFD}},  // cut short
        {"\xe4\xb8"
         "A",
         {0xFFFD, 0xFFFD, U'A'}},                    // cut short before an ASCII letter
        {"\xc0\xaf", {0xFFFD, 0xFFFD}},              // overlong
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // The loop has no step of its own: DecodeUtf8 moves `i` past what it has read, and must
        // advance on broken input too or the loop would not end.
        for (size_t i = 0; i < c.bytes.size();)
            got.push_back(engine::DecodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.codepoints);
    }
}

TEST_F(FontTest, GlyphsGoIntoTheAtlasOnceAndMissingOnesStillAdvance) {
    const size_t pages = font->pages().size();
    const engine::Glyph& a = font->GetGlyph(U'Q', 31);
    // Checked fatally because `page` indexes pages() below, and -1 is a possible value: it marks a
    // glyph without pixels, like the space further down.
    ASSERT_GE(a.page, 0);
    EXPECT_GT(a.size.x, 5);
    EXPECT_GT(a.advance, 10);
    const uint64_t version = font->pages()[a.page]->version();
    const engine::Glyph& again = font->GetGlyph(U'Q', 31);
    // Equal addresses show that the second request returned the stored entry, and the unchanged
    // page version that it left the page alone.
    EXPECT_EQ(&a, &again);
    EXPECT_EQ(font->pages()[a.page]->version(), version);
    // The glyph may fit on a page that is already there or open a new one, so both counts are
    // accepted.
    EXPECT_LE(font->pages().size(), pages + 1);
    // A space has no pixels; a code point the font lacks draws its missing-glyph box.
    EXPECT_EQ(font->GetGlyph(U' ', 31).page, -1);
    // This is the first ideograph of WrapCases. The font lacks it, so wrapping there works with
    // the advance of the missing-glyph box, which is why that advance has to be above zero.
    EXPECT_FALSE(font->HasGlyph(0x4E00));
    EXPECT_GT(font->Advance(0x4E00, 20), 0);
}

TEST_F(FontTest, TheAtlasStopsGrowingAtItsPageLimitAndGlyphsStayUsable) {
    std::string error;
    // A second Font built from the same bytes has its own pages, so filling them does not disturb
    // the atlas of `font`.
    std::shared_ptr<Font> own = Font::FromBytes("Fonts/Own", font->bytes(), &error);
    ASSERT_TRUE(own) << error;
    // Large glyphs at many sizes: more than the pages hold.
    for (int size = 100; size <= Font::kMaxRasterSize; ++size) {
        for (char32_t c : {U'W', U'M', U'@'}) {
            // The entry is checked at once, before the next request, so the page index must also
            // be valid on the very request that makes the atlas start over.
            const engine::Glyph& g = own->GetGlyph(c, size);
            ASSERT_GE(g.page, 0);
            ASSERT_LT(g.page, static_cast<int>(own->pages().size()));
            EXPECT_LE(g.uv.xMax(), 1.0f);
            EXPECT_LE(g.uv.yMax(), 1.0f);
        }
    }
    // Reaching the limit exactly also proves that the loop asked for enough glyphs; with fewer
    // pages the check below would not cover a restarted atlas.
    EXPECT_EQ(static_cast<int>(own->pages().size()), Font::kMaxPages);
    // A glyph asked for again after the atlas started over is drawn again, with ink.
    const engine::Glyph& again = own->GetGlyph(U'W', 100);
    const engine::Image& page = own->pages()[again.page]->image();
    int ink = 0;
    // uv is a fraction of the page, so multiplying by kPageSize gives the glyph's corner in
    // texels: 0.5 becomes kPageSize / 2. Coverage is read from alpha.
    for (int y = 0; y < static_cast<int>(again.size.y); ++y)
        for (int x = 0; x < static_cast<int>(again.size.x); ++x)
            if (page.GetPixel(static_cast<int>(again.uv.x * Font::kPageSize) + x,
                              static_cast<int>(again.uv.y * Font::kPageSize) + y)
                    .a > 0.5f)
                ++ink;
    EXPECT_GT(ink, 500);
}

TEST(FontFileTest, DamagedFontsAreRefusedWithAReason) {
    std::shared_ptr<Font> good = Font::Default();
    ASSERT_TRUE(good);
    // A reference into `good`, which therefore has to stay alive for the whole test.
    const std::vector<uint8_t>& bytes = good->bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 3));
    std::vector<uint8_t> tableOutside = bytes;
    // First table record's length (bytes 12 + 12..15) made huge.
    tableOutside[24] = tableOutside[25] = tableOutside[26] = tableOutside[27] = 0xff;
    // The 13 letters of "text" are one byte more than the 12-byte font header, so a check of the
    // size against the header alone would let them through. "header only" is a real header with no
    // table records behind it.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"truncated", truncated},
        {"table outside", tableOutside},
        {"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12)},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that the message of an earlier case cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(Font::FromBytes("Fonts/Bad", c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    // The undamaged bytes load by the same call, so the refusals above come from the damage.
    EXPECT_TRUE(Font::FromBytes("Fonts/Copy", bytes, &error)) << error;
}

TEST(FontFileTest, LoadsThroughTheResourceLoader) {
    engine::Log::SetEcho(false);
    peckish::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Fonts");
    const std::vector<uint8_t>& bytes = Font::Default()->bytes();
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it. Binary mode keeps the bytes from being translated.
    std::ofstream(dir.path() / "Fonts" / "Title.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir.path() / "Fonts" / "Broken.ttf") << "not a font";
    engine::Resources::SetRoot(dir.path());
    // The name carries no extension; the loader finds Title.ttf for it, and path() keeps the name
    // as asked for.
    auto font = engine::Resources::Load<Font>("Fonts/Title");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->path(), "Fonts/Title");
    EXPECT_FALSE(engine::Resources::Load<Font>("Fonts/Broken"));
}

TEST(FontFileTest, AFontMapLoadsAnInstalledFontAndRefusesPathsOutsideTheDataFolders) {
    engine::Log::SetEcho(false);
    peckish::test::TempDir dir;
    // A shared data folder of our own with one installed font, and content with maps naming it.
    const std::filesystem::path shared = dir.path() / "share";
    std::filesystem::create_directories(shared / "fonts" / "test");
    const std::vector<uint8_t>& bytes = Font::Default()->bytes();
    std::ofstream(shared / "fonts" / "test" / "Face.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path content = dir.path() / "content";
    std::filesystem::create_directories(content / "Font");
    auto map = [&](const std::string& name, const std::string& json) {
        std::ofstream(content / "Font" / (name + ".fontmap")) << json;
    };
    // The first file does not exist, so the loader has to go on to the second.
    map("Title", R"({"files": ["fonts/missing/Other.ttf", "fonts/test/Face.ttf"], "package": "fonts-test"})");
    map("Missing", R"({"files": ["fonts/missing/Other.ttf"], "package": "fonts-missing"})");
    // From share/fonts the two steps up lead to the test's own folder and on to
    // content/Font/Title.fontmap, a file that exists. The refusal must therefore come from the
    // path, not from a missing file.
    map("Climbs", R"({"files": ["fonts/../../content/Font/Title.fontmap"]})");
    map("Absolute", R"({"files": ["/etc/passwd"]})");
    map("Empty", R"({"files": []})");
    map("Garbage", "not json");
    const char* saved = std::getenv("XDG_DATA_DIRS");
    // Copied because setenv may invalidate the pointer from getenv; `saved` serves afterwards just
    // to tell whether the variable was set.
    const std::string previous = saved ? saved : "";
    // The first folder does not exist, so the search has to carry on to the second entry of the
    // list.
    setenv("XDG_DATA_DIRS", (dir.path() / "nothing").string().append(":").append(shared.string()).c_str(), 1);
    std::vector<std::string> errors;
    // Messages of every type are collected, so the empty list after Font/Title also shows that
    // skipping its first file is not reported.
    int handler = engine::Log::AddHandler(
        [&](const std::string& m, const std::string&, engine::LogType) { errors.push_back(m); });
    engine::Resources::SetRoot(content);

    auto font = engine::Resources::Load<Font>("Font/Title");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->path(), "Font/Title");
    EXPECT_TRUE(font->HasGlyph(U'P'));
    EXPECT_TRUE(errors.empty());
    for (const char* bad : {"Font/Missing", "Font/Climbs", "Font/Absolute", "Font/Empty", "Font/Garbage"})
        EXPECT_FALSE(engine::Resources::Load<Font>(bad)) << bad;
    // One message for each refused map, in the order of the loop, which is what lets the checks
    // below go by index.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("install the package fonts-missing"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("refused font path"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("refused font path \"/etc/passwd\""), std::string::npos) << errors[2];

    engine::Log::RemoveHandler(handler);
    // Unset and empty are different states, so a variable that was not there is removed instead of
    // being set to "".
    if (saved) {
        setenv("XDG_DATA_DIRS", previous.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_DIRS");
    }
}

}  // namespace
