// The UI ray cast under a screen point: every raycast-target graphic of the showing canvases, top
// first, as the player's "pointer over the UI" test and the event system use it.

#include <gtest/gtest.h>

#include "engine/ui/NonDrawingGraphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UIImage.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using engine::GameObject;

class RaycastTest : public peckish::test::UiTest {
protected:
    // The position runs from the parent's centre to the box's centre. The image is left a raycast
    // target, as it is by default.
    GameObject* Box(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size) {
        GameObject* go = MakeRect(name, parent, {0.5f, 0.5f}, position, size);
        go->AddComponent<engine::UIImage>();
        return go;
    }
    // Keeps the order RaycastAll returns, top first, so comparing with a list of names checks the
    // stacking as well as the hits.
    std::vector<std::string> Hits(glm::vec2 p) {
        std::vector<std::string> names;
        for (const engine::RaycastResult& r : ui().RaycastAll(p))
            names.push_back(r.gameObject->name());
        return names;
    }
    // Middle of a 540 by 960 screen. Boxes are anchored at their parent's centre, so an offset
    // added to this point is also an offset from the middle of the canvas.
    static constexpr glm::vec2 kCentre{270, 480};
    using Names = std::vector<std::string>;
};

TEST_F(RaycastTest, HitsAreListedTopFirstAcrossCanvasesAndSiblings) {
    GameObject* panel = Box("Panel", canvas, {0, 0}, {400, 400});
    Box("Label", panel, {0, 0}, {100, 50});
    Box("Badge", canvas, {0, 0}, {60, 60});  // a later sibling of the panel: drawn over it
    GameObject* top = MakeCanvas("TopCanvas", 5);
    Box("Popup", top, {0, 0}, {300, 300});
    GameObject* bottom = MakeCanvas("BottomCanvas", -1);
    Box("Background", bottom, {0, 0}, {540, 960});

    // Children are drawn over their parent, which puts Label before Panel, while Badge, a later
    // sibling, comes before both.
    EXPECT_EQ(Hits(kCentre), (Names{"Popup", "Badge", "Label", "Panel", "Background"}));
    // 160 to the right is beyond the popup's half width of 150 but within the panel's 200.
    EXPECT_EQ(Hits(kCentre + glm::vec2(160, 0)), (Names{"Panel", "Background"}));
    EXPECT_EQ(Hits({5, 5}), (Names{"Background"}));
    // Sorting order decides between canvases, whatever the hierarchy says; the hit's fields tell it.
    top->GetComponent<engine::Canvas>()->sortingOrder = -5;
    const auto hits = ui().RaycastAll(kCentre);
    EXPECT_EQ(hits.front().gameObject->name(), "Badge");
    // -5 is below the bottom canvas's -1, so the popup now comes even after the background.
    EXPECT_EQ(hits.back().gameObject->name(), "Popup");
    EXPECT_EQ(hits.back().sortingOrder, -5);
    // Both hits, Badge and Label, are on the same canvas, where the greater depth is the one on
    // top.
    EXPECT_GT(hits.front().depth, hits[1].depth);
    EXPECT_EQ(hits.front().screenPosition, kCentre);
}

TEST_F(RaycastTest, GraphicsLeftOutOfTheRaycast) {
    GameObject* back = Box("Back", canvas, {0, 0}, {400, 400});
    GameObject* off = Box("NotATarget", canvas, {0, 0}, {100, 100});
    off->GetComponent<engine::UIImage>()->raycastTarget = false;
    GameObject* hidden = Box("Inactive", canvas, {0, 0}, {100, 100});
    hidden->SetActive(false);
    GameObject* disabled = Box("DisabledImage", canvas, {0, 0}, {100, 100});
    disabled->GetComponent<engine::UIImage>()->SetEnabled(false);
    GameObject* parentOff = MakeRect("HiddenParent", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Box("ChildOfHidden", parentOff, {0, 0}, {100, 100});
    // The child stays active itself; it is left out because its parent is not.
    parentOff->SetActive(false);
    // A fully transparent graphic is still a target.
    GameObject* clear = Box("Transparent", canvas, {0, 0}, {50, 50});
    clear->GetComponent<engine::UIImage>()->color = engine::Color::Clear();

    EXPECT_EQ(Hits(kCentre), (Names{"Transparent", "Back"}));
    // Outside the rectangles: nothing.
    EXPECT_TRUE(Hits({10, 950}).empty());
    (void)back;
}

TEST_F(RaycastTest, ACanvasWithoutAnEnabledReceiverOrItselfDisabledCatchesNothing) {
    GameObject* view = MakeRect("View", canvas, {0.5f, 0.5f}, {0, 0}, {300, 300});
    view->AddComponent<engine::Canvas>();  // a screen's own canvas
    // A nested canvas needs a receiver of its own: once this one is disabled, the outer canvas
    // does not catch the button in its place.
    auto* receiver = view->AddComponent<engine::GraphicRaycaster>();
    Box("Button", view, {0, 0}, {100, 100});
    EXPECT_EQ(Hits(kCentre), (Names{"Button"}));
    receiver->SetEnabled(false);
    EXPECT_TRUE(Hits(kCentre).empty());
    receiver->SetEnabled(true);
    view->GetComponent<engine::Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Hits(kCentre).empty());
    view->GetComponent<engine::Canvas>()->SetEnabled(true);
    canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
    // The view's canvas is now a root canvas of its own.
    EXPECT_EQ(Hits(kCentre), (Names{"Button"}));
    // Disabling the outer canvas component left the view working, but deactivating the object
    // takes everything beneath it along.
    canvas->SetActive(false);
    EXPECT_TRUE(Hits(kCentre).empty());
}

TEST_F(RaycastTest, AnInvisibleCatcherIsHitAndShieldsWhatIsBelow) {
    Box("Button", canvas, {0, 0}, {100, 100});
    GameObject* catcher = MakeRect("Catcher", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960});
    auto* graphic = catcher->AddComponent<engine::NonDrawingGraphic>();
    // The cast still lists the button; the catcher shields it by coming first.
    EXPECT_EQ(Hits(kCentre), (Names{"Catcher", "Button"}));
    EXPECT_EQ(Hits({10, 10}), (Names{"Catcher"}));
    // It draws nothing.
    engine::VertexHelper vh;
    // The mesh is filled by hand here, outside a draw, so the rectangle has to be supplied.
    vh.rect = catcher->GetComponent<engine::RectTransform>()->rect();
    graphic->PopulateMesh(vh);
    EXPECT_TRUE(vh.empty());
    engine::DrawList2D list;
    ui().Draw(list);
    EXPECT_EQ(ui().stats().meshes, 1);  // the button only
}

TEST_F(RaycastTest, MasksCutTheRaycastAndTransformsMoveIt) {
    GameObject* viewport = MakeRect("Viewport", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
    viewport->AddComponent<engine::RectMask2D>();
    Box("Item", viewport, {150, 0}, {200, 100});  // half of it sticks out on the right
    // The item spans 50 to 250 and the viewport -100 to 100. At 80 the point is in both; at 180 it
    // is in the item but cut off by the mask.
    EXPECT_EQ(Hits(kCentre + glm::vec2(80, 0)), (Names{"Item"}));
    EXPECT_TRUE(Hits(kCentre + glm::vec2(180, 0)).empty());

    GameObject* rotated = Box("Rotated", canvas, {0, 300}, {200, 20});
    rotated->transform()->SetLocalEulerAngles({0, 0, 90});
    ui().Layout();
    // Turned by 90 degrees, the 200 by 20 box is 20 wide and 200 high: 80 up is inside, 80 to the
    // side is not.
    EXPECT_EQ(Hits(kCentre + glm::vec2(0, 300 + 80)), (Names{"Rotated"}));
    EXPECT_TRUE(Hits(kCentre + glm::vec2(80, 300)).empty());
    GameObject* scaled = Box("Scaled", canvas, {-200, -300}, {20, 20});
    scaled->transform()->SetLocalScale({3, 3, 1});
    // Scaled by three, the half width is 30 instead of 10, so 25 from its centre hits only if the
    // scale is applied.
    EXPECT_EQ(Hits(kCentre + glm::vec2(-200 + 25, -300)), (Names{"Scaled"}));
    // The pointer's own position.
    engine::Input::Queue({engine::InputEvent::Type::Move, kCentre + glm::vec2(-200, -300)});
    // The queued move reaches the pointer during the frame, so the question is asked after it.
    Frame();
    EXPECT_TRUE(ui().IsPointerOverUI());
    engine::Input::Queue({engine::InputEvent::Type::Move, {1, 1}});
    Frame();
    EXPECT_FALSE(ui().IsPointerOverUI());
}

TEST_F(RaycastTest, AGraphicReplacedOnAnObjectIsFoundInItsPlace) {
    GameObject* box = Box("Box", canvas, {0, 0}, {100, 100});
    EXPECT_EQ(Hits(kCentre), (Names{"Box"}));
    world.Destroy(box->GetComponent<engine::UIImage>());
    // A frame passes before the check so that the destroyed image is gone; the object itself stays
    // and can take another graphic.
    Frame();
    EXPECT_TRUE(Hits(kCentre).empty());
    box->AddComponent<engine::NonDrawingGraphic>();
    // Compares the component, not the name, since the old image and its replacement sit on an
    // object of the same name.
    EXPECT_EQ(ui().RaycastAll(kCentre).front().graphic.get(), box->GetComponent<engine::NonDrawingGraphic>());
}

}  // namespace
