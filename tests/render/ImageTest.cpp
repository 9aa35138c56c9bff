// Pictures: PNG round trips with the bottom-left origin, refused files, and the texture and sprite
// loaders with the sprite's slicing file.

#include <gtest/gtest.h>

#include <stb_image.h>
#include <fstream>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color;
using engine::Image;

// Saves small pictures as PNG files, reads them back and compares pixels, file headers and loaded
// assets. Each test gets its own temporary directory, which SetUp makes the resource root, so a
// path such as "Sprites/Panel" resolves to files the test has just written there. Files therefore
// have to be written before the matching Load call. The later tests on halving and on sprite
// rectangles work in memory and do without this fixture.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Resources::SetRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "Sprites");
    }
    // A 4 x 2 picture: red bottom-left corner, blue top-right, green elsewhere.
    static Image Sample() {
        Image image(4, 2);
        image.Fill(Color{0, 1, 0, 1});
        image.SetPixel(0, 0, Color{1, 0, 0, 1});
        // An alpha below 1 on a single pixel is what makes this picture count as translucent when
        // it is saved.
        image.SetPixel(3, 1, Color{0, 0, 1, 0.5f});
        return image;
    }
    peckish::test::TempDir dir;
};

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndTheBottomLeftOrigin) {
    const std::string file = dir.file("sample.png");
    std::string error;
    ASSERT_TRUE(Sample().SavePng(file, &error)) << error;
    std::optional<Image> back = Image::LoadFile(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    // Half of 255 is 127.5, which no byte can hold, so the alpha comes back as a neighbour of 0.5
    // and is compared with a tolerance.
    EXPECT_NEAR(back->GetPixel(3, 1).a, 0.5f, 0.01f);
    EXPECT_EQ(back->GetPixel(1, 1), (Color{0, 1, 0, 1}));
    // Decoded straight from the file, the first row is the top one: blue is in the first row.
    int w, h, n;
    // Asking for 4 channels fixes the layout at four bytes a pixel whatever the file stores, which
    // the index below relies on: pixel 3 starts at byte 12 and its blue is byte 14. The buffer
    // belongs to the caller until stbi_image_free.
    unsigned char* raw = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw[3 * 4 + 2], 255);  // row 0, pixel 3, blue
    stbi_image_free(raw);
}

TEST_F(ImageTest, OpaquePicturesAreWrittenWithoutAlphaAndReadBackTheSame) {
    // Red follows x and green follows y, so no two of the six pixels are alike and a flipped or
    // mirrored picture would be noticed.
    Image opaque(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            opaque.SetPixel(x, y, Color{x / 2.0f, y * 1.0f, 0.2f, 1});
    struct Case {
        const char* name;
        Image image;
        int fileChannels;
    };
    // One pixel with alpha below 1 is enough to need the fourth channel; with alpha 1 throughout,
    // the file holds three.
    for (const Case& c : {Case{"opaque", opaque, 3}, Case{"translucent", Sample(), 4}}) {
        const std::string file = dir.file(std::string(c.name) + ".png");
        std::string error;
        ASSERT_TRUE(c.image.SavePng(file, &error)) << c.name << ": " << error;
        int w = 0, h = 0, n = 0;
        // stbi_info reports the channel count stored in the file, which a decode that asks for a
        // fixed number of channels would hide.
        ASSERT_TRUE(stbi_info(file.c_str(), &w, &h, &n)) << c.name;
        EXPECT_EQ(n, c.fileChannels) << c.name;
        std::optional<Image> back = Image::LoadFile(file, &error);
        ASSERT_TRUE(back) << c.name << ": " << error;
        // Both sides are read from stored bytes, so colours such as 0.5 have been rounded already
        // and exact equality holds.
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x)
                EXPECT_EQ(back->GetPixel(x, y), c.image.GetPixel(x, y)) << c.name << " at " << x << ", " << y;
    }
}

TEST_F(ImageTest, RefusesFilesThatAreNotPicturesOrTooLarge) {
    std::string error;
    EXPECT_FALSE(Image::LoadFile(dir.file("missing.png"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile opens it.
    std::ofstream(dir.file("text.png")) << "this is not a picture";
    EXPECT_FALSE(Image::LoadFile(dir.file("text.png"), &error));
    // A valid PNG header claiming 100000 x 100000 pixels must not be allocated.
    Image tiny(1, 1);
    // Starting from a real PNG leaves the claimed size as the thing to refuse, not a bad signature
    // or a missing chunk.
    ASSERT_TRUE(tiny.SavePng(dir.file("tiny.png"), &error));
    std::ifstream in(dir.file("tiny.png"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    const uint8_t huge[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};  // IHDR width and height
    // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk type come first, so width
    // is at bytes 16 to 19 and height at 20 to 23. Both are big-endian: 0x000186A0 is 100000. At
    // four bytes a pixel that would be 40 GB.
    std::copy(huge, huge + 8, bytes.begin() + 16);
    // The earlier refusals wrote to the same string; without clearing it, an old message would
    // satisfy the check that Decode gives a reason.
    error.clear();
    EXPECT_FALSE(Image::Decode(bytes.data(), bytes.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Image::Decode(nullptr, 0, &error));
}

TEST_F(ImageTest, TextureAndSpriteLoadFromPngWithSlicingData) {
    std::string error;
    Image picture(40, 20);
    picture.Fill(Color::White());
    ASSERT_TRUE(picture.SavePng(dir.path() / "Sprites" / "Panel.png", &error));
    // Four different border values show up any swap of sides. In the vec4 x and z are the
    // horizontal pair, y and w the vertical one.
    std::ofstream(dir.path() / "Sprites" / "Panel.sprite.json")
        << R"({"border": [4, 3, 2, 1], "pivot": [0, 1], "pixelsPerUnit": 20})";
    ASSERT_TRUE(picture.SavePng(dir.path() / "Sprites" / "Plain.png", &error));
    ASSERT_TRUE(picture.SavePng(dir.path() / "Sprites" / "Damaged.png", &error));
    // This is well-formed JSON, but its border has two numbers where four are needed.
    std::ofstream(dir.path() / "Sprites" / "Damaged.sprite.json") << R"({"border": [4, 3]})";
    ASSERT_TRUE(picture.SavePng(dir.path() / "Sprites" / "Huge.png", &error));
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The border beside
    // it is valid, so the checks below show that one bad value discards the whole slicing file.
    std::ofstream(dir.path() / "Sprites" / "Huge.sprite.json")
        << R"({"border": [4, 3, 2, 1], "pixelsPerUnit": 1e39})";

    auto texture = engine::Resources::Load<engine::Texture>("Sprites/Panel");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 40);
    EXPECT_EQ(texture->wrap, engine::WrapMode::Repeat);

    auto panel = engine::Resources::Load<engine::Sprite>("Sprites/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->border(), glm::vec4(4, 3, 2, 1));
    EXPECT_EQ(panel->pivot(), glm::vec2(0, 1));
    EXPECT_EQ(panel->pixelsPerUnit(), 20);
    // The size is in pixels: at 20 pixels per unit the same sprite would measure 2 x 1 in world
    // units.
    EXPECT_EQ(panel->size(), glm::vec2(40, 20));

    auto plain = engine::Resources::Load<engine::Sprite>("Sprites/Plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasBorder());
    // A slicing file that does not parse is reported and the sprite still loads without it.
    auto damaged = engine::Resources::Load<engine::Sprite>("Sprites/Damaged");
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->hasBorder());
    // So is one whose pixels per unit lie past a float's range.
    auto huge = engine::Resources::Load<engine::Sprite>("Sprites/Huge");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->pixelsPerUnit(), 100);
    EXPECT_FALSE(huge->hasBorder());
    EXPECT_FALSE(engine::Resources::Load<engine::Sprite>("Sprites/Missing"));
}

TEST(ImageHalfSizeTest, EachPixelIsTheMeanOfThePixelsItCovers) {
    // One row of grey levels, halved again and again as a mipmap chain is.
    Image row(5, 1, 1);
    const float levels[5] = {0, 30, 60, 90, 255};
    for (int x = 0; x < 5; ++x)
        row.data()[x] = static_cast<uint8_t>(levels[x]);
    // Five pixels do not split evenly into two, so the middle one counts in full for both halves:
    // (0 + 30 + 60) / 3 = 30 and (60 + 90 + 255) / 3 = 135. The height is already 1 and stays
    // there.
    Image half = row.HalfSize();
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 1);
    EXPECT_EQ(half.data()[0], 30);   // 0, 30, 60
    EXPECT_EQ(half.data()[1], 135);  // 60, 90, 255
    // The first call goes from 2 x 1 to 1 x 1, averaging to 82.5, and the second shows that a
    // single pixel does not shrink to nothing.
    Image last = half.HalfSize().HalfSize();
    EXPECT_EQ(last.width(), 1);
    EXPECT_EQ(last.height(), 1);
    EXPECT_EQ(last.data()[0], 83);  // 30 and 135, rounded

    // A 4 x 2 picture of colour pairs: each 2 x 2 block becomes its mean, alpha included.
    Image pairs(4, 2);
    pairs.SetPixel(0, 0, {1, 0, 0, 1});
    pairs.SetPixel(1, 0, {0, 0, 1, 1});
    pairs.SetPixel(0, 1, {1, 0, 0, 1});
    pairs.SetPixel(1, 1, {0, 0, 1, 1});
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            pairs.SetPixel(x, y, {0, 1, 0, y == 0 ? 1.0f : 0.0f});
    Image halfPairs = pairs.HalfSize();
    ASSERT_EQ(halfPairs.width(), 2);
    ASSERT_EQ(halfPairs.height(), 1);
    // Two of the four pixels are red and two blue, so each channel averages 510 / 4 = 127.5, which
    // rounds up to 128.
    EXPECT_EQ(halfPairs.GetPixel(0, 0), (Color{128 / 255.0f, 0, 128 / 255.0f, 1}));
    EXPECT_EQ(halfPairs.GetPixel(1, 0), (Color{0, 1, 0, 128 / 255.0f}));
    EXPECT_TRUE(Image().HalfSize().empty());
}

TEST(SpriteTest, RectAndBorderStayInsideTheTexture) {
    auto texture = std::make_shared<engine::Texture>("t", Image(64, 32));
    engine::Sprite cut("s", texture, {48, 16, 32, 32}, {0.5f, 0.5f}, {10, 10, 10, 10});
    // The requested rectangle ends at x = 80 and y = 48 in a 64 x 32 texture, so 16 pixels remain
    // each way. Borders of 10 + 10 no longer fit into 16 and have to shrink too.
    EXPECT_EQ(cut.rect(), (engine::Rect{48, 16, 16, 16}));
    EXPECT_LE(cut.border().x + cut.border().z, cut.rect().width);
    EXPECT_LE(cut.border().y + cut.border().w, cut.rect().height);
    // Pixels divided by the texture size: 48 / 64, 16 / 32, 16 / 64 and 16 / 32, taken from the
    // clipped rectangle.
    EXPECT_EQ(cut.uvRect(), (engine::Rect{0.75f, 0.5f, 0.25f, 0.5f}));
    engine::Sprite whole("w", texture);
    EXPECT_EQ(whole.rect(), (engine::Rect{0, 0, 64, 32}));
}

}  // namespace
