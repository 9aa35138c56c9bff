// The meshes the UI graphics build: filled images (the countdown ring, the level progress bar), sliced
// and natural-size sprites, text measured and laid out, shadows, outlines, a game's own mesh modifier,
// colours driven by animators, and the draw list the UI hands to the renderer.

#include <gtest/gtest.h>

#include <set>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/scene/Template.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using engine::Color;
using engine::FillMethod;
using engine::Rect;
using engine::VertexHelper;

// Twice the signed area of the triangle a, b, c: positive when the points turn anticlockwise with
// y up, negative when clockwise, zero when they lie on one line. For (0,0), (1,0), (0,1) it is 1.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Sums the triangles without regard to winding. Triangles that overlap are counted twice, so an
// expected area also shows that a mesh does not cover the same place again. A mesh without indices
// gives 0.
float Area(const VertexHelper& vh) {
    float area = 0;
    for (size_t i = 0; i + 2 < vh.indices.size(); i += 3)
        area += std::abs(Cross(vh.vertices[vh.indices[i]].position, vh.vertices[vh.indices[i + 1]].position,
                               vh.vertices[vh.indices[i + 2]].position)) *
                0.5f;
    return area;
}

// A point is in a triangle when it lies on the same side of all three edges, whichever way the
// triangle winds. Points exactly on an edge count as inside, so a point meant to be outside has to
// stand clear of the border.
bool Covers(const VertexHelper& vh, glm::vec2 p) {
    for (size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        const glm::vec2 a = vh.vertices[vh.indices[i]].position, b = vh.vertices[vh.indices[i + 1]].position,
                        c = vh.vertices[vh.indices[i + 2]].position;
        const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

// Each call makes a texture of its own, so two sprites from here do not share one even at equal
// sizes; the draw list test tells its runs apart by that. The empty Rect stands for the whole
// texture, as the texture coordinates checked for sliced sprites show.
std::shared_ptr<engine::Sprite> MakeSprite(int w, int h, glm::vec4 border = glm::vec4(0.0f),
                                           float ppu = 100) {
    auto texture = std::make_shared<engine::Texture>("test", engine::Image(w, h));
    return std::make_shared<engine::Sprite>("test", texture, Rect{}, glm::vec2(0.5f), border, ppu);
}

class GraphicTest : public peckish::test::UiTest {
protected:
    // Fills a mesh straight from the graphic, with neither a layout pass nor a draw. Positions are
    // in the graphic's local space, and enabled mesh modifiers on the object have already run when
    // it returns. The helper needs its rect and density set before PopulateMesh reads them.
    VertexHelper Build(engine::Graphic* g, float pixelsPerUnit = 1) {
        VertexHelper vh;
        vh.rect = g->rectTransform()->rect();
        vh.pixelsPerUnit = pixelsPerUnit;
        g->PopulateMesh(vh);
        return vh;
    }
    // Centred on the canvas, so the default image spans -50 to 50 on both axes of its local space;
    // the points in the fill cases are written for that square.
    engine::UIImage* MakeImage(glm::vec2 size = {100, 100}) {
        return MakeRect("Image", canvas, {0.5f, 0.5f}, {0, 0}, size)->AddComponent<engine::UIImage>();
    }
};

TEST_F(GraphicTest, FilledImagesCoverTheirFillAmountFromTheOrigin) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;  // fraction of the rectangle
        // Points in the image's local space. The inside point is not looked at when the expected
        // area is zero.
        glm::vec2 inside, outside;
    };
    // Filling 0.3 from the left covers x from -50 to -20, so -30 is inside and -10 is not. An
    // eighth of the ring sweeps 45 degrees from the top to the corner (50, 50): a triangle of 50 *
    // 50 / 2 = 1250, which is 0.125 of 10000. On a square, the swept angle and the area are the
    // same fraction at multiples of an eighth, so a new ring case with another amount needs its
    // area worked out.
    const Case cases[] = {
        {"progress bar from the left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {-30, 0}, {-10, 0}},
        {"from the right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {30, 0}, {10, 0}},
        {"from the bottom", FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0, -25}, {0, 25}},
        {"ring from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f, 0.25f, {20, 20}, {-20, 20}},
        {"ring from the top, anticlockwise",
         FillMethod::Radial360,
         2,
         false,
         0.25f,
         0.25f,
         {-20, 20},
         {20, 20}},
        {"ring from the bottom, half", FillMethod::Radial360, 0, true, 0.5f, 0.5f, {-20, 5}, {20, 5}},
        {"ring three quarters", FillMethod::Radial360, 2, true, 0.75f, 0.75f, {-20, -20}, {-20, 20}},
        {"ring an eighth", FillMethod::Radial360, 2, true, 0.125f, 0.125f, {10, 40}, {40, 10}},
        {"half disc from the bottom", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {-20, 5}, {20, 5}},
        {"quarter from the bottom-left", FillMethod::Radial90, 0, true, 0.5f, 0.5f, {-40, 40}, {40, -40}},
        {"empty", FillMethod::Radial360, 0, true, 0, 0, {100, 100}, {0, 0}},
        {"full", FillMethod::Radial360, 0, true, 1, 1, {45, 45}, {100, 100}},
        {"beyond full", FillMethod::Horizontal, 0, true, 7, 1, {45, 45}, {100, 100}},
    };
    engine::UIImage* image = MakeImage();
    image->type = engine::ImageType::Filled;
    // One image serves all the cases, so each must set every fill field or it would inherit the
    // previous one's.
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        const VertexHelper vh = Build(image);
        // 10000 is the area of the 100 by 100 image.
        EXPECT_NEAR(Area(vh) / 10000, c.area, 1e-4f) << c.name;
        if (c.area > 0) {
            EXPECT_TRUE(Covers(vh, c.inside)) << c.name;
        }
        EXPECT_FALSE(Covers(vh, c.outside)) << c.name;
        // Texture coordinates follow the positions over the whole rectangle.
        for (const engine::UIVertex& v : vh.vertices) {
            // Position -50 maps to 0 and 50 to 1, so a bar cut at x = -20 ends at u = 0.3: filling
            // crops the picture instead of squeezing it.
            EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-4f) << c.name;
            EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100, 1e-4f) << c.name;
        }
    }
}

// In the JSON, "type" names the component's class, so the image's own type has to travel under
// "imageType". Both the parse and the dump are checked, since a template written back must keep
// the same key.
TEST_F(GraphicTest, AnImageOfATemplateKeepsItsTypeApartFromTheComponentsType) {
    std::string error;
    auto tree = engine::ParseTemplate(nlohmann::json::parse(R"({"name": "Ring", "components": [
        {"type": "RectTransform"},
        {"type": "UIImage", "imageType": 3, "fillMethod": 4, "fillAmount": 0.25}]})"),
                                      "ring", &error);
    // The tree is dereferenced right after, so a failed parse has to stop the test here and print
    // the parser's message.
    ASSERT_TRUE(tree) << error;
    auto* image = tree->roots.front()->GetComponent<engine::UIImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->type, engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_EQ(engine::DumpObject(*tree->roots.front())["components"][1]["imageType"], 3);
}

TEST_F(GraphicTest, SlicedSpritesKeepTheirBorderAndNativeSizeFollowsPixelsPerUnit) {
    engine::UIImage* image = MakeImage({200, 100});
    image->SetSprite(MakeSprite(40, 40, glm::vec4(10)));
    image->type = engine::ImageType::Sliced;
    VertexHelper vh = Build(image);
    EXPECT_EQ(vh.vertices.size(), 36u);  // nine quads
    std::set<float> xs, us;
    for (const engine::UIVertex& v : vh.vertices) {
        xs.insert(v.position.x);
        us.insert(v.uv.x);
    }
    // The sets compare exact floats: neighbouring quads must produce identical shared edges, or a
    // fifth value would appear. The 10 pixel border stays 10 units wide while the middle stretches
    // from -90 to 90.
    EXPECT_EQ(xs, (std::set<float>{-100, -90, 90, 100}));
    // The border is 10 of 40 texture pixels, so the cuts are at 10 / 40 = 0.25 and 30 / 40 = 0.75.
    EXPECT_EQ(us, (std::set<float>{0, 0.25f, 0.75f, 1}));
    image->fillCenter = false;
    // Eight quads of four vertices: the middle one is gone.
    EXPECT_EQ(Build(image).vertices.size(), 32u);
    // A rectangle smaller than the two borders shrinks them evenly.
    image->rectTransform()->SetSizeDelta({10, 100});
    // The two borders need 10 + 10 = 20 units and have 10, so each is halved to 5 and they meet at
    // 0. The middle column has no width left, which leaves three distinct x values.
    xs.clear();
    for (const engine::UIVertex& v : Build(image).vertices)
        xs.insert(v.position.x);
    EXPECT_EQ(xs, (std::set<float>{-5, 0, 5}));

    // Drawn at twice the resolution with 200 pixels per unit, a sprite keeps its size in the layout.
    image->SetSprite(MakeSprite(64, 32, glm::vec4(0.0f), 200));
    // Stretched anchors make the size depend on the parent, so they are set first to show that
    // SetNativeSize brings them together before it sets the size.
    image->rectTransform()->SetAnchors({0, 0}, {1, 1});
    image->SetNativeSize();
    // 64 pixels at 200 per unit, against the 100 that count as one to one here, give 64 * 100 /
    // 200 = 32, and the height 32 * 100 / 200 = 16.
    EXPECT_EQ(image->rectTransform()->rect().size(), glm::vec2(32, 16));
    EXPECT_EQ(image->rectTransform()->anchorMax(), image->rectTransform()->anchorMin());
    EXPECT_EQ(image->preferredWidth(), 32);
    // A simple sprite fitted inside a wider rectangle keeps its aspect.
    image->type = engine::ImageType::Simple;
    image->preserveAspect = true;
    // The anchors coincide since SetNativeSize, so the size delta is the size itself.
    image->rectTransform()->SetSizeDelta({100, 100});
    // The sprite is 64 by 32, two to one, so the width of 100 limits it and the height becomes 50.
    EXPECT_NEAR(Area(Build(image)), 100 * 50, 1e-2f);
    // Without a sprite, an image is its colour over the rectangle.
    image->sprite = {};
    image->color = {0.2f, 0.4f, 0.6f, 1};
    vh = Build(image);
    EXPECT_NEAR(Area(vh), 100 * 100, 1e-2f);
    EXPECT_EQ(vh.vertices[0].color, image->color);
    // The mesh still has a part to draw; it just carries no texture.
    EXPECT_EQ(vh.parts.front().texture, nullptr);
}

TEST_F(GraphicTest, TextIsMeasuredWrappedAlignedAndTruncated) {
    auto* go = MakeRect("Label", canvas, {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* text = go->AddComponent<engine::Text>();
    engine::Font* font = text->activeFont();
    ASSERT_TRUE(font);
    text->fontSize = 24;
    text->text = "best :120";
    EXPECT_FLOAT_EQ(text->preferredWidth(), font->MeasureWidth("best :120", 24));
    EXPECT_FLOAT_EQ(text->lineHeight(), font->LineHeight(24));
    // Line breaks and wrapping at the rectangle's width.
    text->text = "Tap to peck\nHold and drag down to launch the bird";
    // A width of 0 means no wrapping, so only the line break in the text divides it.
    EXPECT_EQ(text->LineCountFor(0), 2);
    // Where the words break depends on the font's metrics, hence a lower bound and not an exact
    // count.
    EXPECT_GE(text->LineCountFor(300), 3);
    // The preferred height wraps at the rectangle's own width, which is the 300 passed here.
    EXPECT_NEAR(text->preferredHeight(),
                font->LineHeight(24) * (text->LineCountFor(300) - 1) + font->LineHeight(24), 1e-3f);

    // Box around the glyph quads, not around the line boxes. It starts inverted so that the first
    // vertex sets both corners, and means something only for a mesh that has vertices.
    auto bounds = [](const VertexHelper& vh) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const engine::UIVertex& v : vh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    };
    // Lines drawn: glyph quads grouped by their height on the text, a line height apart.
    auto lines = [&](const VertexHelper& vh) {
        // Relies on four consecutive vertices a glyph, with vertices i and i + 2 at opposite
        // corners, so that their mean height is the quad's centre.
        std::vector<float> centres;
        for (size_t i = 0; i + 3 < vh.vertices.size(); i += 4)
            centres.push_back((vh.vertices[i].position.y + vh.vertices[i + 2].position.y) / 2);
        const float top = *std::max_element(centres.begin(), centres.end());
        // Distances below the highest centre are rounded to whole line heights, so tall and short
        // glyphs of one line share a row. With a line height of 28, centres 0, 3 and 28 below the
        // top give rows 0, 0 and 1.
        std::set<long> rows;
        for (float c : centres)
            rows.insert(std::lround((top - c) / text->lineHeight()));
        return rows.size();
    };
    text->text = "Perfect";
    text->alignment = engine::TextAnchor::MiddleCenter;
    Rect b = bounds(Build(text));
    // The tolerances are there because glyph quads do not fill the line box or the advance width
    // exactly.
    EXPECT_NEAR(b.center().x, 0, 2);
    EXPECT_NEAR(b.center().y, 0, 4);
    text->alignment = engine::TextAnchor::UpperLeft;
    b = bounds(Build(text));
    EXPECT_NEAR(b.xMin(), -150, 3);
    EXPECT_LT(b.yMax(), 50);
    EXPECT_GT(b.yMax(), 50 - 12);
    text->alignment = engine::TextAnchor::LowerRight;
    b = bounds(Build(text));
    EXPECT_NEAR(b.xMax(), 150, 3);
    EXPECT_GT(b.yMin(), -50 - 8);
    // One quad a visible glyph; built on a screen twice as dense it has the same size in units.
    const VertexHelper sharp = Build(text, 2);
    // "Perfect" has seven glyphs of four vertices each.
    EXPECT_EQ(sharp.vertices.size(), 7u * 4);
    // Here b still holds the bounds of the lower-right build, and the alignment has not changed
    // since, so the two widths compare like with like.
    EXPECT_NEAR(bounds(sharp).width, b.width, 1.5f);
    EXPECT_TRUE(sharp.snapToPixels);

    text->text = "one two three four five six seven eight nine ten";
    text->alignment = engine::TextAnchor::UpperLeft;
    text->rectTransform()->SetSizeDelta({150, 40});
    const size_t all = lines(Build(text));
    // Three lines of size 24 do not fit in 40 units, so this also shows that lines spill out of
    // the rectangle until truncation is turned on.
    EXPECT_GE(all, 3u);
    text->verticalOverflow = engine::VerticalWrapMode::Truncate;
    EXPECT_EQ(lines(Build(text)), 1u);  // 40 units hold one line of 24
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // Without wrapping the whole text is one line, and truncation works on height only: the next
    // check finds that line wider than the rectangle's 150.
    EXPECT_EQ(lines(Build(text)), 1u);
    EXPECT_GT(bounds(Build(text)).width, 150);
}

// A vertical gradient written on the mesh-modifier hook, as a game writes its own.
class Gradient : public engine::BaseMeshEffect {
public:
    Color top = Color::White(), bottom = Color::Black();
    void ModifyMesh(VertexHelper& vh) override {
        // A first pass finds the height range over all the vertices, because no vertex can be
        // shaded before both ends are known.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : vh.vertices) {
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
        for (auto& v : vh.vertices) {
            // 0 at the lowest vertex and 1 at the highest; between -50 and 50, a vertex at 0 gets
            // 0.5. A mesh with no height takes the bottom colour instead of dividing by zero.
            const float t = hi > lo ? (v.position.y - lo) / (hi - lo) : 0;
            // Replaces the colour, alpha included, so whatever the graphic or an earlier modifier
            // wrote is lost.
            v.color = {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                       bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
        }
    }
};

TEST_F(GraphicTest, MeshModifiersRewriteTheMeshInComponentOrder) {
    engine::UIImage* image = MakeImage();
    image->color = {1, 0, 0, 0.5f};
    auto* shadow = image->gameObject()->AddComponent<engine::Shadow>();
    shadow->effectDistance = {3, -4};
    VertexHelper vh = Build(image);
    // Four vertices of the image and four of its copy.
    ASSERT_EQ(vh.vertices.size(), 8u);
    // The copy is drawn first, moved, in the effect colour with the graphic's alpha.
    const engine::UIVertex& first = vh.vertices[vh.indices[0]];
    // The effect's alpha is multiplied by the graphic's: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(first.color, (Color{0, 0, 0, 0.25f}));
    // Drawing follows the index order, so the test goes through the indices. A quad takes six of
    // them, which makes index 6 the same corner of the second quad, the graphic itself.
    EXPECT_EQ(first.position, vh.vertices[vh.indices[6]].position + glm::vec2(3, -4));
    EXPECT_EQ(vh.vertices[vh.indices[6]].color, image->color);
    shadow->SetEnabled(false);
    EXPECT_EQ(Build(image).vertices.size(), 4u);

    auto* outline = image->gameObject()->AddComponent<engine::Outline>();
    outline->effectColor = {0, 0, 1, 1};
    // Leaves the outline's alpha at 1, so its colour can be compared unchanged although the image
    // is half transparent.
    outline->useGraphicAlpha = false;
    // The reference taken from the previous mesh must not be used after this assignment.
    vh = Build(image);
    // Four copies and the image make five quads of four vertices; the disabled shadow is still on
    // the object but adds nothing.
    ASSERT_EQ(vh.vertices.size(), 20u);
    std::set<std::pair<float, float>> corners;
    // The first 24 indices are the four copies, six each. Stepping by six visits the same corner
    // of each, so four distinct positions mean four distinct offsets.
    for (size_t i = 0; i < 24; i += 6) {
        const engine::UIVertex& v = vh.vertices[vh.indices[i]];
        EXPECT_EQ(v.color, outline->effectColor);
        corners.insert({v.position.x, v.position.y});
    }
    EXPECT_EQ(corners.size(), 4u);                               // four directions
    EXPECT_EQ(vh.vertices[vh.indices[24]].color, image->color);  // the graphic on top

    // A game's gradient after the outline sees every vertex: the lowest black, the highest white.
    image->gameObject()->AddComponent<Gradient>();
    vh = Build(image);
    float lowest = 1e9f;
    for (const auto& v : vh.vertices)
        lowest = std::min(lowest, v.position.y);
    for (const auto& v : vh.vertices) {
        // Exact comparison works because the lowest height was taken from these same vertices.
        if (v.position.y == lowest) {
            EXPECT_EQ(v.color, Color::Black());
        }
    }
    // A text's outline keeps each copy on the glyph atlas.
    auto* label = MakeRect("Label", canvas, {0.5f, 0.5f}, {0, 0}, {200, 50})->AddComponent<engine::Text>();
    label->text = "x3";
    label->gameObject()->AddComponent<engine::Outline>();
    vh = Build(label);
    for (const auto& part : vh.parts)
        EXPECT_EQ(part.texture, label->activeFont()->pages()[0].get());
    // Two glyphs, four vertices each, drawn five times: four outline copies and the text.
    EXPECT_EQ(vh.vertices.size(), 2u * 4 * 5);
}

TEST_F(GraphicTest, AnimatorsDriveGraphicColoursAndStateTintsMultiplyThem) {
    // The HUD's grade flash: "pop" fades the text's colour in.
    auto* grade = MakeRect("Grade", canvas, {0.5f, 0.5f}, {0, 0}, {300, 80});
    auto* text = grade->AddComponent<engine::Text>();
    text->text = "Great";
    text->color = Color::Clear();
    auto* animator = grade->AddComponent<engine::Animator>();
    std::string error;
    auto controller = engine::AnimatorController::Parse(nlohmann::json::parse(R"({
      "parameters": [{"name": "pop", "type": "trigger"}],
      "layers": [{"default": "hidden", "states": [
        {"name": "hidden"},
        {"name": "pop", "clip": {"curves": [{"property": "color",
           "keys": [{"time": 0, "value": [1, 1, 1, 0]}, {"time": 0.5, "value": "#45E720"}]}]}}],
        "transitions": [{"from": "*", "to": "pop", "conditions": [{"parameter": "pop"}]}]}]})"),
                                                        "Grade", "Grade.controller", &error);
    ASSERT_TRUE(controller) << error;
    animator->SetController(controller);
    animator->SetTrigger("pop");
    // The frames together must outlast the half-second clip, or the colour would be read in the
    // middle of the fade.
    for (int i = 0; i < 40; ++i)
        Frame();
    // The last key is #45E720, whose green E7 is 231. It gives no alpha, which then counts as 1.
    EXPECT_NEAR(text->color.g, 231 / 255.0f, 1e-3f);
    EXPECT_NEAR(text->color.a, 1, 1e-5f);

    // Drawn, a vertex carries the colour times the state tint.
    engine::UIImage* image = MakeImage();
    image->color = {1, 0.5f, 1, 1};
    image->SetTint({0.5f, 0.5f, 0.5f, 1});
    engine::DrawList2D list;
    ui().Layout();
    ui().Draw(list);
    bool found = false;
    // The list also holds the text's vertices, so the colour is searched for instead of read at an
    // index. The tint multiplies channel by channel: green is 0.5 * 0.5 = 0.25. Packing the
    // expected colour with the same function rounds it the same way.
    for (const engine::Vertex2D& v : list.vertices())
        found = found || v.color == engine::PackColor({0.5f, 0.25f, 0.5f, 1});
    EXPECT_TRUE(found);
}

TEST_F(GraphicTest, TheDrawListMergesWhatDoesNotOverlapAndKeepsTheOrderOfWhatDoes) {
    auto a = MakeSprite(8, 8), b = MakeSprite(8, 8);
    // Six buttons in two columns, each an image of sprite a with an icon of sprite b on top, and a
    // label: drawn one by one that is 18 changes of texture; merged, three runs (a, b, the font).
    for (int i = 0; i < 6; ++i) {
        // Integer division gives rows at -150, 0 and 150, the remainder columns at -100 and 100.
        // Buttons of 160 by 100 then keep gaps of 40 and 50 units; if they touched, drawing order
        // would limit the merging and the count of runs would change.
        auto* button = MakeRect("Button" + std::to_string(i), canvas, {0.5f, 0.5f},
                                {(i % 2) * 200.0f - 100, (i / 2) * 150.0f - 150}, {160, 100});
        button->AddComponent<engine::UIImage>()->SetSprite(a);
        MakeRect("Icon", button, {0.5f, 0.5f}, {-40, 0}, {40, 40})
            ->AddComponent<engine::UIImage>()
            ->SetSprite(b);
        MakeRect("Label", button, {0.5f, 0.5f}, {30, 0}, {80, 40})->AddComponent<engine::Text>()->text = "Go";
    }
    engine::DrawList2D list;
    ui().Layout();
    ui().Draw(list);
    // Six buttons with three graphics each.
    EXPECT_EQ(ui().stats().graphics, 18);
    EXPECT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].texture, a->texture());
    EXPECT_EQ(list.commands()[1].texture, b->texture());
    // An icon of sprite a over the first button's icon must stay above it: the order is kept there.
    MakeRect("Badge", world.Find("Button0/Icon"), {0.5f, 0.5f}, {0, 0}, {20, 20})
        ->AddComponent<engine::UIImage>()
        ->SetSprite(a);
    // The list is reused, so the commands of the first draw have to go before the new ones are
    // counted.
    list.Clear();
    ui().Layout();
    ui().Draw(list);
    // The badge has the buttons' texture but lies over an icon of sprite b. Merged into the first
    // run it would be drawn beneath that icon, so it gets a fourth run.
    EXPECT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(list.commands().back().texture, a->texture());
}

}  // namespace
