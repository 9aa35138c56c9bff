// The snapping page view over the engine's scroll view: page positions, moves to a page gliding or at
// once, and the snap at the end of a swipe (nearest page, never more than one page on).

#include <gtest/gtest.h>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/EmptyForRaycast.h"
#include "game/ui/PageView_Horizontal.h"
#include "tests/ui/UiTestSupport.h"

namespace peckish {
namespace {

using engine::GameObject;

// Build makes the view and every helper works on the pointers it leaves, so a test calls Build
// before the others. The page view's two events go into one list as text, which lets a test check
// their order as well as their arguments.
class UIPageViewTest : public test::UiTest {
protected:
    // A 300 x 200 page view in the middle of the screen over `count` pages.
    void Build(int count) {
        GameObject* view = MakeRect("ScrollView", canvas, {0.5f, 0.5f}, {0, 0}, {300, 200});
        GameObject* viewport = MakeRect("Viewport", view, {0.5f, 0.5f}, {0, 0}, {300, 200});
        viewport->GetComponent<engine::RectTransform>()->StretchOverParent();
        viewport->AddComponent<engine::RectMask2D>();
        viewport->AddComponent<EmptyForRaycast>();
        // The content starts at 10 x 10 on purpose: the page view has to size it to its pages, and
        // the first test checks that it did. Its pivot on the left edge lets page centres run 150,
        // 450, 750 and so on from there.
        content = MakeRect("Content", viewport, {0, 0.5f}, {0, 0}, {10, 10}, {0, 0.5f});
        for (int i = 0; i < count; ++i)
            MakeRect("Page" + std::to_string(i), content, {0, 0.5f}, {150 + 300.0f * i, 0}, {300, 200});
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = engine::Ref<engine::RectTransform>(content->GetComponent<engine::RectTransform>());
        scroll->viewport =
            engine::Ref<engine::RectTransform>(viewport->GetComponent<engine::RectTransform>());
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = engine::ScrollMovementType::Clamped;
        pages = view->AddComponent<PageView_Horizontal>();
        pages->OnPageChanged.AddListener([this](int p) { heard.push_back("changed " + std::to_string(p)); });
        pages->OnMoveEnd.AddListener([this](int p) { heard.push_back("end " + std::to_string(p)); });
        // The listeners are already in place here, so an event raised during set-up would also
        // land in `heard`.
        pages->InitStart(content->GetComponent<engine::RectTransform>());
        ui().Layout();
    }
    // A swipe as the engine reports it: begun at the scroll position `from`, let go at `to`.
    void Swipe(float from, float to) {
        engine::PointerEventData e;
        scroll->SetHorizontalNormalizedPosition(from);
        pages->OnBeginDrag(e);
        scroll->SetHorizontalNormalizedPosition(to);
        pages->OnEndDrag(e);
    }
    // Frames until the move ends (at most a second).
    void Settle() {
        for (int i = 0; i < 60 && pages->IsMoving(); ++i)
            Frame();
    }
    // Hands over the events and empties the list, so each check sees only what came since the last
    // call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }

    GameObject* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    PageView_Horizontal* pages = nullptr;
    std::vector<std::string> heard;
};

using Events = std::vector<std::string>;

TEST_F(UIPageViewTest, ThePagesSpanTheContentAndSitAtEvenSteps) {
    Build(5);
    EXPECT_EQ(content->GetComponent<engine::RectTransform>()->size(), glm::vec2(1500, 200));
    // Five pages of 300 make 1500; less the 300 of the viewport, 1200 are left to scroll, so page
    // i sits at 300 * i / 1200, a step of 0.25.
    EXPECT_EQ(pages->pagePositions(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(pages->GetMaxIdx(), 4);
    EXPECT_EQ(pages->GetCurPageIndex(), 0);
    EXPECT_FALSE(pages->IsMoving());
    // Only the first call lays out.
    GameObject* other = MakeRect("Other", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
    MakeRect("Child", other, {0.5f, 0.5f}, {0, 0}, {10, 10});
    pages->InitStart(other->GetComponent<engine::RectTransform>());
    EXPECT_EQ(pages->pagePositions().size(), 5u);
    EXPECT_EQ(other->GetComponent<engine::RectTransform>()->size(), glm::vec2(10, 10));
}

TEST_F(UIPageViewTest, OnePageSitsAtZeroAndWithNoPagesASwipeOnlyEnds) {
    Build(1);
    // A single page is as wide as the viewport, which leaves no scroll range to divide by; its
    // position must still come out as 0.
    EXPECT_EQ(pages->pagePositions(), (std::vector<float>{0}));
    Swipe(0, 0);
    Settle();
    EXPECT_EQ(Heard(), (Events{"end 0"}));
}

TEST_F(UIPageViewTest, WithNoPagesASwipeOnlyEnds) {
    Build(0);
    EXPECT_TRUE(pages->pagePositions().empty());
    // The highest index is the page count less one, hence -1, and even page 0 is refused below.
    EXPECT_EQ(pages->GetMaxIdx(), -1);
    Swipe(0, 0.5f);
    EXPECT_FALSE(pages->IsMoving());
    Frame();
    EXPECT_TRUE(Heard().empty());
    pages->SetPageTo(0, true);
    EXPECT_FALSE(pages->IsMoving());
}

TEST_F(UIPageViewTest, SetPageToMovesAtOnceOrGlidesAndIgnoresPagesThatAreNotThere) {
    Build(5);
    // The valid pages are 0 to 4. An accepted call would leave IsMoving true, and its event would
    // show up before "changed 2" below.
    pages->SetPageTo(7, true);
    pages->SetPageTo(-1, true);
    EXPECT_FALSE(pages->IsMoving());
    pages->SetPageTo(2, true);
    EXPECT_EQ(Heard(), (Events{"changed 2"}));
    // Even a move at once ends on the next frame: the change is reported inside the call, the end
    // only after a Frame.
    EXPECT_TRUE(pages->IsMoving());
    Frame();
    EXPECT_EQ(Heard(), (Events{"end 2"}));
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    // The same page again: no change to report, a move all the same.
    pages->SetPageTo(2, true);
    Frame();
    EXPECT_EQ(Heard(), (Events{"end 2"}));

    // Gliding with the default speed takes a quarter of a second, always onwards.
    pages->SetPageTo(4, false);
    EXPECT_EQ(Heard(), (Events{"changed 4"}));
    float previous = scroll->horizontalNormalizedPosition();
    // A quarter of a second is 15 frames at 60 a second, so after 12 the view must still be short
    // of the page, and 4 more take it past the end.
    for (int i = 0; i < 12; ++i) {
        Frame();
        const float now = scroll->horizontalNormalizedPosition();
        EXPECT_GT(now, previous);
        EXPECT_LT(now, 1);
        previous = now;
    }
    EXPECT_TRUE(pages->IsMoving());
    EXPECT_TRUE(Heard().empty());
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_FALSE(pages->IsMoving());
    EXPECT_EQ(Heard(), (Events{"end 4"}));
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
}

TEST_F(UIPageViewTest, ASwipeSnapsToTheNearestPageButNeverMoreThanOnePageOn) {
    struct Case {
        const char* what;
        int startPage;
        float release;
        float sensitivity;
        int page;
    };
    // With pages 0.25 apart the midpoints are 0.125, 0.375, 0.625 and 0.875. Released at 0.95, the
    // nearest page is 4, but from page 1 the limit gives 2; 0.1 is nearest page 0, but from page 2
    // the limit gives 1. The tie at 0.375 is exact, since 0.25, 0.375 and 0.5 have exact float
    // values.
    const Case cases[] = {
        {"a fling far past page 3 stops at page 2", 1, 0.95f, 0, 2},
        {"a short swipe stays", 1, 0.3f, 0, 1},
        {"nearer the next page", 1, 0.45f, 0, 2},
        {"back one page", 2, 0.1f, 0, 1},
        {"the release point alone without sensitivity", 1, 0.35f, 0, 1},
        {"the swipe's speed carries it on", 1, 0.35f, 1, 2},
        {"equally near: the lower page", 1, 0.375f, 0, 1},
        {"carried past the end: the last page", 3, 0.9f, 10, 4},
        {"carried below the start: the first page", 1, 0.05f, 10, 0},
    };
    for (const Case& c : cases) {
        Build(5);
        pages->sensitivity = c.sensitivity;
        pages->SetPageTo(c.startPage, true);
        Settle();
        // Drops the events of the move to the start page, leaving only the swipe's own to compare.
        Heard();
        Swipe(pages->pagePositions()[static_cast<size_t>(c.startPage)], c.release);
        // The page and its target are settled at the release, before any frame has run.
        EXPECT_EQ(pages->GetCurPageIndex(), c.page) << c.what;
        EXPECT_FLOAT_EQ(pages->targetPosition(), pages->pagePositions()[static_cast<size_t>(c.page)])
            << c.what;
        Settle();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), pages->targetPosition(), 1e-3f) << c.what;
        Events expected;
        // A swipe that stays on its page still reports an end, but no change.
        if (c.page != c.startPage) expected.push_back("changed " + std::to_string(c.page));
        expected.push_back("end " + std::to_string(c.page));
        EXPECT_EQ(Heard(), expected) << c.what;
        // The next case builds another "ScrollView" under the same canvas, so this one has to be
        // gone at once. `content`, `scroll` and `pages` must not be used until Build sets them
        // again.
        world.DestroyImmediate(canvas->transform()->Find("ScrollView")->gameObject());
    }
}

TEST_F(UIPageViewTest, AFingerSwipeThroughTheEventSystemSnapsTheView) {
    Build(5);
    const glm::vec2 centre{270, 480};
    Press(centre);
    // The finger travels two page widths and ends at x = -330, far outside the view, so the drag
    // has to go on after leaving it. One page is still the most it may turn.
    for (int dx = 50; dx <= 600; dx += 50)
        MoveTo(centre - glm::vec2(dx, 0));
    EXPECT_TRUE(pages->IsMoving());  // dragging
    Release(centre - glm::vec2(600, 0));
    EXPECT_EQ(pages->GetCurPageIndex(), 1);
    Settle();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-3f);
    EXPECT_EQ(Heard(), (Events{"changed 1", "end 1"}));
}

TEST_F(UIPageViewTest, ADragDuringAGlideHoldsItAndItsEndStartsANewOne) {
    Build(5);
    // Page 3 becomes the current page with this call, while the view is still near the start of
    // its glide. The one-page limit at the release counts from that page, not from where the view
    // was caught.
    pages->SetPageTo(3, false);
    Frame();
    Frame();
    engine::PointerEventData e;
    pages->OnBeginDrag(e);
    const float held = scroll->horizontalNormalizedPosition();
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), held);
    // A held drag counts as moving although the position stands still.
    EXPECT_TRUE(pages->IsMoving());
    // Begun on page 3 (the current page) and let go near page 1: one page back.
    scroll->SetHorizontalNormalizedPosition(0.26f);
    pages->OnEndDrag(e);
    EXPECT_EQ(pages->GetCurPageIndex(), 2);
    Settle();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace peckish
