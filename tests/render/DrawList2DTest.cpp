// The screen-space draw list: batching by texture and clip, sliced sprites, text layout, and raw
// meshes with bad indices.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color;
using engine::DrawList2D;
using engine::Rect;

// Bounds of the vertices a command's indices use.
Rect Bounds(const DrawList2D& list, const DrawList2D::Command& cmd) {
    // Starts inside out, so the first vertex replaces both corners. The command must have at least
    // one index for the result to mean anything.
    glm::vec2 lo(1e9f), hi(-1e9f);
    // Goes through the indices because the vertex list is shared by all commands.
    for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
        glm::vec2 p = list.vertices()[list.indices()[i]].position;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

TEST(DrawList2DTest, ShapesShareACommandUntilTheTextureOrClipChanges) {
    DrawList2D list;
    auto texture = std::make_shared<engine::Texture>("t", engine::Image(8, 8));
    list.AddRect({0, 0, 10, 10}, Color::White());
    list.AddCircle({50, 50}, 20, Color::Black());
    list.AddImage({0, 0, 10, 10}, texture.get());
    list.PushClipRect({0, 0, 100, 50});
    list.PushClipRect({20, 20, 500, 500});
    list.AddRect({0, 0, 10, 10}, Color::White());
    list.PopClipRect();
    list.PopClipRect();
    list.AddRect({0, 0, 10, 10}, Color::White());
    // The rectangle and circle share the first command, and the image and the clipped rectangle
    // get one each. The last rectangle has the same state as the first but cannot join it, since
    // that would draw it beneath the shapes in between.
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(list.commands()[0].texture, nullptr);
    EXPECT_EQ(list.commands()[1].texture, texture.get());
    EXPECT_TRUE(list.commands()[2].clipped);
    // The clips cover x 0 to 100 and 20 to 520, y 0 to 50 and 20 to 520. What they share starts at
    // (20, 20) and ends at (100, 50), which is 80 x 30.
    EXPECT_EQ(list.commands()[2].clip, (Rect{20, 20, 80, 30}));  // the two clips intersected
    EXPECT_FALSE(list.commands()[3].clipped);
    uint32_t total = 0;
    for (const auto& cmd : list.commands())
        total += cmd.indexCount;
    // The commands together account for the whole index list, with no index left over or counted
    // twice.
    EXPECT_EQ(total, list.indices().size());
    for (uint32_t i : list.indices())
        EXPECT_LT(i, list.vertices().size());
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.commands().empty());
}

TEST(DrawList2DTest, SlicedSpriteKeepsItsCornersAndStretchesTheMiddle) {
    auto texture = std::make_shared<engine::Texture>("t", engine::Image(30, 30));
    // Borders of 10 on a 30 pixel texture divide it into equal thirds.
    engine::Sprite sprite("s", texture, {}, {0.5f, 0.5f}, {10, 10, 10, 10});
    DrawList2D list;
    list.AddSprite({100, 100, 200, 60}, sprite, Color::White(), true);
    ASSERT_EQ(list.commands().size(), 1u);
    // Nine patches of two triangles each: 9 x 6 = 54.
    EXPECT_EQ(list.indices().size(), 54u);
    // The bottom-left corner patch: 10 x 10 pixels showing the texture's first third.
    const auto& v = list.vertices();
    // Each patch has four vertices of its own; the first is its bottom-left corner and the third
    // its top-right one.
    EXPECT_EQ(v[0].position, glm::vec2(100, 100));
    EXPECT_EQ(v[2].position, glm::vec2(110, 110));
    EXPECT_NEAR(v[2].uv.x, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(v[2].uv.y, 1.0f / 3, 1e-6f);
    // The middle patch spans the rest.
    EXPECT_EQ(v[4 * 4].position, glm::vec2(110, 110));
    // Patch 4 is the middle one, so its vertices start at 16. The sprite ends at (300, 160), and
    // taking off the 10 pixel borders gives (290, 150).
    EXPECT_EQ(v[4 * 4 + 2].position, glm::vec2(290, 150));
    // Smaller than its borders, the border shrinks evenly and nothing overlaps.
    DrawList2D small;
    // Two borders of 10 do not fit into 10 pixels, so each shrinks to 5. The edge and middle
    // patches are then empty and are left out: 4 x 6 = 24.
    small.AddSprite({0, 0, 10, 10}, sprite, Color::White(), true);
    for (const auto& vertex : small.vertices()) {
        EXPECT_GE(vertex.position.x, 0);
        EXPECT_LE(vertex.position.x, 10);
    }
    EXPECT_EQ(small.indices().size(), 24u);  // only the four corners are left
}

TEST(DrawList2DTest, TextInARectIsAlignedAndWrapped) {
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_TRUE(font);
    const Rect box{100, 100, 300, 200};
    struct Case {
        engine::TextAlign align;
        engine::TextVerticalAlign vertical;
    };
    const char* text = "Peck";
    const float width = font->MeasureWidth(text, 24);
    // Each row pairs one horizontal with one vertical setting, so three rows try every setting
    // once.
    for (Case c : {Case{engine::TextAlign::Left, engine::TextVerticalAlign::Top},
                   Case{engine::TextAlign::Center, engine::TextVerticalAlign::Middle},
                   Case{engine::TextAlign::Right, engine::TextVerticalAlign::Bottom}}) {
        DrawList2D list;
        engine::TextStyle style;
        style.size = 24;
        style.align = c.align;
        style.verticalAlign = c.vertical;
        list.AddText(*font, box, text, style);
        ASSERT_FALSE(list.commands().empty());
        Rect ink = Bounds(list, list.commands()[0]);
        // Inside the box, give or take the pixel a glyph's ink may stand past its advance.
        const Rect loose{box.x - 2, box.y - 2, box.width + 4, box.height + 4};
        EXPECT_TRUE(loose.Contains(ink.min()) && loose.Contains(ink.max())) << static_cast<int>(c.align);
        // Where the text should begin: at the left edge, half its width before the centre, or its
        // full width before the right edge.
        const float expectedX = c.align == engine::TextAlign::Left     ? box.x
                                : c.align == engine::TextAlign::Center ? box.center().x - width / 2
                                                                       : box.xMax() - width;
        EXPECT_NEAR(ink.x, expectedX, 3) << static_cast<int>(c.align);
        // y grows upwards, so top alignment compares the two upper edges. The tolerance is wide
        // because letters do not fill the full height of their line.
        const float edge = c.vertical == engine::TextVerticalAlign::Top ? ink.yMax() - box.yMax()
                           : c.vertical == engine::TextVerticalAlign::Bottom
                               ? ink.y - box.y
                               : ink.center().y - box.center().y;
        EXPECT_NEAR(edge, 0, 8) << static_cast<int>(c.vertical);
    }
    // Wrapped into a narrow box the text stacks downwards.
    DrawList2D wrapped;
    engine::TextStyle style;
    style.size = 20;
    // The box is one pixel wider than the first two words, so "blocks" has to go on a second line.
    wrapped.AddText(*font, {0, 0, font->MeasureWidth("tower of", 20) + 1, 500}, "tower of blocks", style);
    Rect ink = Bounds(wrapped, wrapped.commands()[0]);
    // Ink taller than one line shows that the text was wrapped, and the width check that no line
    // runs past the box.
    EXPECT_GT(ink.height, font->LineHeight(20));
    EXPECT_LE(ink.width, font->MeasureWidth("tower of", 20) + 2);
}

TEST(DrawList2DTest, RawMeshesDropTrianglesWithIndicesOutOfRange) {
    DrawList2D list;
    list.AddRect({0, 0, 1, 1}, Color::White());
    const engine::Vertex2D v[3] = {
        {{0, 0}, {0, 0}, 0xffffffffu}, {{1, 0}, {0, 0}, 0xffffffffu}, {{0, 1}, {0, 0}, 0xffffffffu}};
    // 0, 1, 2 is kept; 0, 1, 7 is dropped because the mesh has only three vertices; 2, 1 does not
    // make a triangle.
    const uint32_t indices[] = {0, 1, 2, 0, 1, 7, 2, 1};  // one good triangle, one bad, two spare indices
    list.AddMesh(v, indices, nullptr);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.indices().size(), 6u + 3u);
    EXPECT_EQ(list.commands()[0].indexCount, 9u);
    // The rectangle holds vertices 0 to 3, so the mesh's own 0 to 2 are moved up to 4 to 6.
    // Without that shift the mesh would draw the rectangle's corners.
    EXPECT_EQ(*std::max_element(list.indices().begin(), list.indices().end()), 6u);
}

TEST(DrawList2DTest, ColoursPackRedInTheLowestByte) {
    EXPECT_EQ(engine::PackColor({1, 0, 0, 1}), 0xff0000ffu);
    EXPECT_EQ(engine::PackColor({0, 0, 1, 0}), 0x00ff0000u);
    // Channels are limited to 0 to 1 before packing: 2 becomes ff and -1 becomes 00. A half is
    // 127.5 of 255 and rounds up to 128, which is 80 in hexadecimal.
    EXPECT_EQ(engine::PackColor({2, -1, 0.5f, 1}), 0xff8000ffu);
}

}  // namespace
