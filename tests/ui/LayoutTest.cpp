// Rectangles anchored in their parents and canvases that scale with the window, as the screens
// place their widgets; layout groups and content size fitters for lists of cloned items.

#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using peckish::test::ExpectRect;

class LayoutTest : public peckish::test::UiTest {};

TEST_F(LayoutTest, AnchoredRectanglesFollowTheWindowThroughTheCanvasScale) {
    // A score pinned to the top-left corner, a bar stretched across the top with margins, a button
    // centred, and a badge pinned to the bottom-right corner by its own corner.
    auto* score = MakeRect("Score", canvas, {0, 1}, {20, -30}, {120, 40}, {0, 1});
    auto* bar = world.CreateObject("Bar", canvas->transform());
    auto* barRect = bar->AddComponent<RectTransform>();
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->SetPivot({0.5f, 1});
    barRect->SetOffsetMin({30, -80});
    barRect->SetOffsetMax({-30, -50});
    auto* button = MakeRect("Button", canvas, {0.5f, 0.5f}, {0, -100}, {200, 80});
    auto* badge = MakeRect("Badge", canvas, {1, 0}, {-10, 10}, {64, 64}, {1, 0});

    struct Case {
        int width, height;
        float scale;  // the canvas follows the width of a 540-wide reference
    };
    const Case cases[] = {
        {540, 960, 1}, {1080, 1920, 2}, {720, 1280, 720.0f / 540}, {540, 1200, 1}, {270, 480, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        ui().Layout();
        const float s = c.scale, w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        ExpectRect(ScreenRect(score), {20 * s, h - 30 * s - 40 * s, 120 * s, 40 * s});
        ExpectRect(ScreenRect(bar), {30 * s, h - 80 * s, w - 60 * s, 30 * s});
        ExpectRect(ScreenRect(button), {w / 2 - 100 * s, h / 2 - 100 * s - 40 * s, 200 * s, 80 * s});
        ExpectRect(ScreenRect(badge), {w - 10 * s - 64 * s, 10 * s, 64 * s, 64 * s});
        // The canvas itself covers the screen in canvas units.
        EXPECT_NEAR(canvas->GetComponent<RectTransform>()->rect().width, w / s, 0.01f);
    }
}

TEST_F(LayoutTest, MatchingTheHeightOrBlendingScalesByTheOtherSide) {
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    struct Case {
        float match;
        int width, height;
        float scale;
    };
    const Case cases[] = {{1, 1080, 960, 1}, {0, 1080, 960, 2}, {0.5f, 1080, 960, std::sqrt(2.0f)}};
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        engine::Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(canvas->GetComponent<engine::Canvas>()->scaleFactor(), c.scale, 1e-4f) << c.match;
    }
    scaler->uiScaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 3;
    EXPECT_FLOAT_EQ(canvas->GetComponent<engine::Canvas>()->scaleFactor(), 3);
}

TEST_F(LayoutTest, OffsetsSizesAndStretchingAgreeWithTheAnchoredPosition) {
    auto* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {400, 300});
    auto* child = world.CreateObject("Child", panel->transform())->AddComponent<RectTransform>();
    child->SetAnchors({0, 0}, {1, 0.5f});
    child->SetPivot({0, 0});
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-10, -5});
    ExpectRect(child->rect(), {0, 0, 380, 125});
    EXPECT_EQ(child->anchoredPosition(), glm::vec2(10, 20));
    EXPECT_EQ(child->sizeDelta(), glm::vec2(-20, -25));
    // The child's pivot sits at the panel's bottom-left corner plus the offsets.
    EXPECT_EQ(glm::vec2(child->transform()->localPosition()), glm::vec2(-200 + 10, -150 + 20));
    child->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, 50);
    EXPECT_FLOAT_EQ(child->rect().height, 50);
    child->StretchOverParent();
    ExpectRect(child->rect(), {-200, -150, 400, 300});
    EXPECT_EQ(glm::vec2(child->transform()->localPosition()), glm::vec2(0, 0));
    // The parent grows: the stretched child grows with it at the next layout.
    panel->GetComponent<RectTransform>()->SetSizeDelta({500, 300});
    ui().Layout();
    EXPECT_FLOAT_EQ(child->rect().width, 500);
}

TEST_F(LayoutTest, MovingTheTransformByCodeMovesTheAnchoredPosition) {
    // A finger marker placed by local position (a screen point converted into the canvas), and a
    // border re-parented onto a panel at local position zero.
    auto* marker = MakeRect("Marker", canvas, {0, 0}, {0, 0}, {40, 40});
    ui().Layout();
    marker->transform()->SetLocalPosition({-100, 50, 0});
    ui().Layout();
    EXPECT_EQ(glm::vec2(marker->transform()->localPosition()), glm::vec2(-100, 50));
    EXPECT_EQ(marker->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(-100 + 270, 50 + 480));

    auto* panel = MakeRect("Panel", canvas, {1, 1}, {-100, -100}, {100, 100});
    auto* border = MakeRect("Border", canvas, {0, 0}, {30, 30}, {110, 110});
    ui().Layout();
    border->transform()->SetParent(panel->transform(), false);
    border->transform()->SetLocalPosition({0, 0, 0});
    ui().Layout();
    EXPECT_EQ(ScreenRect(border).center(), ScreenRect(panel).center());
    EXPECT_EQ(ScreenRect(border).size(), glm::vec2(110, 110));
}

TEST_F(LayoutTest, AScreenPointConvertsIntoALocalPointOfARectangle) {
    auto* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {50, 0}, {200, 100});
    panel->transform()->SetLocalScale({2, 2, 1});
    engine::Screen::SetSize(1080, 1920);  // two pixels a unit
    ui().Layout();
    glm::vec2 local;
    ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *panel->GetComponent<RectTransform>(), {540 + 100 + 40, 960 - 20}, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, -5, 1e-3f);
    auto* loose = world.CreateObject("NotUnderACanvas")->AddComponent<RectTransform>();
    EXPECT_FALSE(
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*loose, {0, 0}, nullptr, local));
}

// A list of cloned items: a row, a grid and a column sized to what they hold.
class LayoutGroupTest : public LayoutTest {
protected:
    engine::GameObject* List(glm::vec2 size) {
        auto* list = MakeRect("List", canvas, {0.5f, 0.5f}, {0, 0}, size);
        return list;
    }
    std::vector<RectTransform*> Items(engine::GameObject* list, int n, glm::vec2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(MakeRect("Item" + std::to_string(i), list, {0.5f, 0.5f}, {0, 0}, size)
                              ->GetComponent<RectTransform>());
        return out;
    }
    // An item's rectangle in the list's local space.
    static Rect InList(RectTransform* item) {
        const Rect r = item->rect();
        const glm::vec2 p(item->transform()->localPosition());
        return {r.x + p.x, r.y + p.y, r.width, r.height};
    }
};

TEST_F(LayoutGroupTest, ARowKeepsItemSizesAndAlignsTheBlock) {
    auto* list = List({500, 100});
    auto* row = list->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 10;
    row->padding = {20, 20, 5, 5};
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    auto items = Items(list, 3, {80, 60});
    // An inactive item takes no place.
    Items(list, 1, {80, 60}).front()->gameObject()->SetActive(false);
    ui().Layout();
    // Three items of 80 with two gaps of 10 = 260, centred in 500: from -130.
    for (int i = 0; i < 3; ++i)
        ExpectRect(InList(items[i]), {-130.0f + 90 * i, -30, 80, 60});

    row->childAlignment = engine::TextAnchor::UpperLeft;
    ui().Layout();
    ExpectRect(InList(items[0]), {-250 + 20, 50 - 5 - 60, 80, 60});

    // Controlled and expanded, the items share the padded width.
    row->childControlWidth = row->childForceExpandWidth = true;
    row->childControlHeight = row->childForceExpandHeight = true;
    ui().Layout();
    const float each = (500 - 40 - 20) / 3.0f;
    for (int i = 0; i < 3; ++i)
        ExpectRect(InList(items[i]), {-230 + (each + 10) * i, -45, each, 90}, 0.01f);
    // A layout element asks for 200 more; one taken out of the layout is left alone. The 250 units
    // left over are shared out evenly.
    items[0]->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredWidth(200);
    items[2]->gameObject()->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    ui().Layout();
    ExpectRect(InList(items[0]), {-230, -45, 325, 90});
    ExpectRect(InList(items[1]), {-230 + 335, -45, 125, 90});
    ExpectRect(InList(items[2]), {-230 + 2 * (each + 10), -45, each, 90});
}

TEST_F(LayoutGroupTest, AGridFillsRowsFromTheStartCorner) {
    auto* list = List({400, 400});
    auto* grid = list->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    auto items = Items(list, 5, {10, 10});
    ui().Layout();
    // Columns of 100 + 10, rows of 80 + 20, from the top-left corner; cells take the cell size.
    ExpectRect(InList(items[0]), {-200, 200 - 80, 100, 80});
    ExpectRect(InList(items[2]), {-200 + 220, 200 - 80, 100, 80});
    ExpectRect(InList(items[3]), {-200, 200 - 100 - 80, 100, 80});

    grid->startCorner = engine::GridCorner::UpperRight;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    ui().Layout();
    // The block of 3 columns (320 wide) is centred; the first cell is on the right.
    ExpectRect(InList(items[0]), {-160 + 220, 200 - 80, 100, 80});

    grid->constraint = engine::GridConstraint::Flexible;
    grid->startCorner = engine::GridCorner::UpperLeft;
    grid->childAlignment = engine::TextAnchor::UpperLeft;
    ui().Layout();
    // As many columns as fit 400: three; the preferred height is two rows.
    ExpectRect(InList(items[4]), {-200 + 110, 200 - 100 - 80, 100, 80});
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 180);
}

TEST_F(LayoutGroupTest, AContentSizeFitterGrowsTheContentWithItsItems) {
    auto* list = List({300, 10});
    auto* column = list->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 4;
    column->padding = {0, 0, 10, 10};
    list->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::FitMode::PreferredSize;
    Items(list, 4, {300, 50});
    ui().Layout();
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->rect().height, 20 + 4 * 50 + 3 * 4);
    Items(list, 2, {300, 50});
    ui().Layout();
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->rect().height, 20 + 6 * 50 + 5 * 4);

    // A label sized to its text.
    auto* label = MakeRect("Label", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Settings";
    text->fontSize = 30;
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    auto* fit = label->AddComponent<engine::ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = engine::FitMode::PreferredSize;
    ui().Layout();
    EXPECT_NEAR(label->GetComponent<RectTransform>()->rect().width, text->preferredWidth(), 0.01f);
    EXPECT_GT(text->preferredWidth(), 80);
    EXPECT_NEAR(label->GetComponent<RectTransform>()->rect().height, text->preferredHeight(), 0.01f);
}

}  // namespace
