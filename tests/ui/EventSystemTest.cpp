// Pointer and keyboard events as a finger and a keyboard produce them, frame by frame: taps reach the
// top button only, a press that becomes a drag taps nothing, disabled buttons ignore taps, scroll views
// and their neighbours hear the drag, and toggles, sliders and input fields do their job.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/NonDrawingGraphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIImage.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;

std::vector<std::string> g_log;

// A game's own button: it adds to the engine's handlers and ignores submit.
class LoggingButton : public engine::Button {
public:
    void OnPointerEnter(PointerEventData& e) override {
        Button::OnPointerEnter(e);
        g_log.push_back(gameObject()->name() + ".enter");
    }
    void OnPointerExit(PointerEventData& e) override {
        Button::OnPointerExit(e);
        g_log.push_back(gameObject()->name() + ".exit");
    }
    void OnPointerDown(PointerEventData& e) override {
        Button::OnPointerDown(e);
        g_log.push_back(gameObject()->name() + ".down");
    }
    void OnPointerUp(PointerEventData& e) override {
        Button::OnPointerUp(e);
        g_log.push_back(gameObject()->name() + ".up");
    }
    void OnSubmit(engine::BaseEventData&) override {
        g_log.push_back(gameObject()->name() + ".submit ignored");
    }
};

// A component beside a scroll view that hears its drags (a snapping page view).
class DragProbe : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override {
        g_log.push_back("begin drag");
        startPosition = scroll->horizontalNormalizedPosition();
        (void)e;
    }
    void OnEndDrag(PointerEventData&) override {
        g_log.push_back("end drag");
        endPosition = scroll->horizontalNormalizedPosition();
    }
    engine::ScrollRect* scroll = nullptr;
    float startPosition = -1, endPosition = -1;
};

class EventSystemTest : public peckish::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_log.clear();
    }
    template <class B = engine::Button>
    B* MakeButton(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size,
                  int* taps) {
        GameObject* go = MakeRect(name, parent, {0.5f, 0.5f}, position, size);
        go->AddComponent<engine::UIImage>();
        B* button = go->AddComponent<B>();
        button->onClick.AddListener([taps, name] {
            ++*taps;
            g_log.push_back(name + ".tap");
        });
        return button;
    }
    static constexpr glm::vec2 kCentre{270, 480};
};

TEST_F(EventSystemTest, ATapReachesOnlyTheTopButtonAndItsLabelPressesIt) {
    int under = 0, over = 0;
    MakeButton("Under", canvas, {0, 0}, {300, 100}, &under);
    engine::Button* top = MakeButton("Over", canvas, {50, 0}, {100, 100}, &over);
    Tap(kCentre + glm::vec2(50, 0));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap(kCentre + glm::vec2(-100, 0));
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    // A label over the button (a raycast target itself) passes the tap to the button.
    GameObject* label = MakeRect("Label", top->gameObject(), {0.5f, 0.5f}, {0, 0}, {80, 40});
    label->AddComponent<engine::Text>()->text = "Buy";
    Tap(kCentre + glm::vec2(50, 0));
    EXPECT_EQ(over, 2);
    // The tap's listeners have run before the updates of the frame the finger lifted in.
    struct Watcher : engine::Behaviour {
        void Update() override { seen = *taps; }
        int* taps = nullptr;
        int seen = -1;
    };
    auto* watcher = world.CreateObject("Watcher")->AddComponent<Watcher>();
    watcher->taps = &over;
    Frame();
    Tap(kCentre + glm::vec2(50, 0));
    EXPECT_EQ(watcher->seen, 3);
}

TEST_F(EventSystemTest, TheTapNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    MakeButton("A", canvas, {-100, 0}, {100, 100}, &a);
    MakeButton("B", canvas, {100, 0}, {100, 100}, &b);
    Press(kCentre + glm::vec2(-100, 0));
    Release(kCentre + glm::vec2(100, 0));   // lifted elsewhere in the same frame it moved
    Press(kCentre + glm::vec2(-100, 300));  // pressed on nothing
    Release(kCentre + glm::vec2(100, 0));
    EXPECT_EQ(a + b, 0);
    // Press and release in one frame is a tap.
    engine::Input::Queue({engine::InputEvent::Type::Press, kCentre + glm::vec2(100, 0)});
    engine::Input::Queue({engine::InputEvent::Type::Release, kCentre + glm::vec2(100, 0)});
    Frame();
    EXPECT_EQ(b, 1);
}

TEST_F(EventSystemTest, ADisabledButtonIgnoresTapsAndShowsItsDisabledLook) {
    int taps = 0;
    engine::Button* button = MakeButton("Buy", canvas, {0, 0}, {200, 100}, &taps);
    auto* image = button->GetComponent<engine::UIImage>();
    button->SetInteractable(false);
    Tap(kCentre);
    EXPECT_EQ(taps, 0);
    for (int i = 0; i < 6; ++i)
        Frame();  // the look fades in over 0.1 s
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
    button->SetInteractable(true);
    button->SetEnabled(false);  // a disabled button component is no handler at all
    Tap(kCentre);
    EXPECT_EQ(taps, 0);
    button->SetEnabled(true);
    Tap(kCentre);
    EXPECT_EQ(taps, 1);
    // The image that stops catching taps lets them through to what is behind.
    int behind = 0;
    MakeButton("Behind", canvas, {0, 0}, {400, 400}, &behind)->gameObject()->transform()->SetAsFirstSibling();
    image->raycastTarget = false;
    Tap(kCentre);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(behind, 1);
}

TEST_F(EventSystemTest, PointerNotificationsAndThePressedLook) {
    int taps = 0;
    auto* button = MakeButton<LoggingButton>("Play", canvas, {0, 0}, {200, 100}, &taps);
    auto* image = button->GetComponent<engine::UIImage>();
    button->colors.fadeDuration = 0;
    Press(kCentre);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Play.enter", "Play.down"}));
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Pressed);
    Release(kCentre);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"Play.enter", "Play.down", "Play.up", "Play.tap", "Play.exit"}));
    EXPECT_EQ(image->tint(), engine::Color::White());
    // The tapped button is selected: the return key submits to it, which this button ignores.
    g_log.clear();
    engine::Input::Queue({engine::InputEvent::Type::KeyDown, {}, engine::KeyCode::Return});
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Play.submit ignored"}));
    // A plain button taps on submit.
    int plain = 0;
    MakeButton("Plain", canvas, {0, 300}, {100, 100}, &plain);
    Tap(kCentre + glm::vec2(0, 300));
    engine::Input::Queue({engine::InputEvent::Type::KeyDown, {}, engine::KeyCode::Return});
    Frame();
    EXPECT_EQ(plain, 2);
    // The pressed look fades over real time.
    button->colors.fadeDuration = 0.1f;
    Press(kCentre);
    const engine::Color halfway = image->tint();
    EXPECT_GT(halfway.r, button->colors.pressedColor.r);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    Release(kCentre);
}

TEST_F(EventSystemTest, APressThatMovesPastTheThresholdBecomesADragAndTapsNothing) {
    int taps = 0;
    auto* button = MakeButton<LoggingButton>("Skin", canvas, {0, 0}, {300, 300}, &taps);
    Press(kCentre);
    MoveTo(kCentre + glm::vec2(6, 0));  // a shaky finger is still a tap
    Release(kCentre + glm::vec2(6, 0));
    EXPECT_EQ(taps, 1);
    g_log.clear();
    Press(kCentre);
    MoveTo(kCentre + glm::vec2(20, 0));
    // The press is given up as soon as it is a drag.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Skin.enter", "Skin.down", "Skin.up"}));
    EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Selected);
    MoveTo(kCentre);
    Release(kCentre);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(ui().eventSystem().pointer().hovered.empty());
    // A tighter threshold is a setting.
    ui().eventSystem().pixelDragThreshold = 3;
    Press(kCentre);
    MoveTo(kCentre + glm::vec2(4, 0));
    Release(kCentre + glm::vec2(4, 0));
    EXPECT_EQ(taps, 1);
}

TEST_F(EventSystemTest, AScrollViewDragMovesItsContentAndTellsItsNeighbours) {
    // A page view: a 300-wide viewport over a row of three 300-wide pages, each with a button.
    GameObject* view = MakeRect("ScrollView", canvas, {0.5f, 0.5f}, {0, 0}, {300, 200});
    GameObject* viewport = MakeRect("Viewport", view, {0.5f, 0.5f}, {0, 0}, {300, 200});
    viewport->GetComponent<engine::RectTransform>()->StretchOverParent();
    viewport->AddComponent<engine::RectMask2D>();
    viewport->AddComponent<engine::NonDrawingGraphic>();  // catches drags between the pages' buttons
    GameObject* content = MakeRect("Content", viewport, {0, 0.5f}, {0, 0}, {900, 200}, {0, 0.5f});
    int taps = 0;
    for (int i = 0; i < 3; ++i)
        MakeButton("Page" + std::to_string(i), content, {-300 + 300.0f * i, 0}, {200, 150}, &taps);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = engine::Ref<engine::RectTransform>(content->GetComponent<engine::RectTransform>());
    scroll->viewport = engine::Ref<engine::RectTransform>(viewport->GetComponent<engine::RectTransform>());
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = engine::ScrollMovementType::Clamped;
    auto* probe = view->AddComponent<DragProbe>();
    probe->scroll = scroll;
    std::vector<float> changes;
    scroll->onValueChanged.AddListener([&](glm::vec2 p) { changes.push_back(p.x); });
    ui().Layout();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);

    // A swipe to the left across the first page's button: content follows, the button taps nothing.
    Press(kCentre);
    for (int dx = 30; dx <= 300; dx += 30)
        MoveTo(kCentre - glm::vec2(dx, 0));
    Release(kCentre - glm::vec2(300, 0));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"begin drag", "end drag"}));
    EXPECT_FLOAT_EQ(probe->startPosition, 0);
    // Dragged 300 - 30 (the drag starts where the threshold was passed): 270 of 600.
    EXPECT_NEAR(probe->endPosition, 270.0f / 600, 1e-4f);
    EXPECT_FALSE(changes.empty());
    EXPECT_FALSE(scroll->isDragging());
    // Clamped at the right end however far it is dragged.
    Press(kCentre);
    for (int dx = 100; dx <= 1000; dx += 100)
        MoveTo(kCentre - glm::vec2(dx, 0));
    Release(kCentre - glm::vec2(1000, 0));
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
    // Set by code (a page view moving to a page).
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->GetComponent<engine::RectTransform>()->anchoredPosition().x, -300);
    // The middle page is under the finger now, and a tap on it works.
    Tap(kCentre);
    EXPECT_EQ(taps, 1);
}

TEST_F(EventSystemTest, TogglesFlipAndTheirGroupKeepsOneOn) {
    GameObject* group = MakeRect("Tabs", canvas, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* tabs = group->AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        GameObject* go =
            MakeRect("Tab" + std::to_string(i), group, {0.5f, 0.5f}, {-120 + 120.0f * i, 0}, {100, 100});
        go->AddComponent<engine::UIImage>();
        GameObject* mark = MakeRect("Checkmark", go, {0.5f, 0.5f}, {0, 0}, {50, 50});
        auto* toggle = go->AddComponent<engine::Toggle>();
        toggle->graphic = engine::Ref<engine::Graphic>(mark->AddComponent<engine::UIImage>());
        toggle->toggleTransition = engine::ToggleTransition::None;
        toggle->SetIsOnWithoutNotify(false);
        toggle->SetGroup(tabs);
        toggle->onValueChanged.AddListener(
            [&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(toggle);
    }
    Frame();  // the group's start turns the first one on
    EXPECT_TRUE(toggles[0]->isOn());
    Tap(kCentre + glm::vec2(120, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "2+"}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // The one that is on stays on when tapped; its checkmark shows, the others' are faded out.
    Tap(kCentre + glm::vec2(120, 0));
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(toggles[2]->graphic->tint().a, 1);
    EXPECT_EQ(toggles[0]->graphic->tint().a, 0);
    // Allowed to switch off, and set by code.
    tabs->allowSwitchOff = true;
    Tap(kCentre + glm::vec2(120, 0));
    EXPECT_FALSE(tabs->AnyTogglesOn());
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(tabs->ActiveToggles(), (std::vector<engine::Toggle*>{toggles[1]}));
    // A toggle without a group flips back and forth.
    GameObject* solo = MakeRect("Sound", canvas, {0.5f, 0.5f}, {0, 300}, {100, 60});
    solo->AddComponent<engine::UIImage>();
    auto* sound = solo->AddComponent<engine::Toggle>();
    Tap(kCentre + glm::vec2(0, 300));
    EXPECT_FALSE(sound->isOn());
    Tap(kCentre + glm::vec2(0, 300));
    EXPECT_TRUE(sound->isOn());
}

TEST_F(EventSystemTest, ASliderFollowsTheFingerFromThePressOn) {
    GameObject* go = MakeRect("Volume", canvas, {0.5f, 0.5f}, {0, 0}, {400, 40});
    go->AddComponent<engine::UIImage>();
    GameObject* fillArea = MakeRect("FillArea", go, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fillArea->GetComponent<engine::RectTransform>()->StretchOverParent();
    GameObject* fill = MakeRect("Fill", fillArea, {0, 0}, {0, 0}, {0, 0});
    fill->AddComponent<engine::UIImage>();
    GameObject* handleArea = MakeRect("HandleArea", go, {0.5f, 0.5f}, {0, 0}, {0, 0});
    handleArea->GetComponent<engine::RectTransform>()->StretchOverParent();
    GameObject* handle = MakeRect("Handle", handleArea, {0, 0}, {0, 0}, {30, 0});
    handle->AddComponent<engine::UIImage>();
    auto* slider = go->AddComponent<engine::Slider>();
    slider->fillRect = engine::Ref<engine::RectTransform>(fill->GetComponent<engine::RectTransform>());
    slider->handleRect = engine::Ref<engine::RectTransform>(handle->GetComponent<engine::RectTransform>());
    slider->SetMaxValue(10);
    slider->SetValue(5);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    ui().Layout();
    EXPECT_EQ(Centre(handle).x, 270);
    EXPECT_FLOAT_EQ(ScreenRect(fill).width, 200);
    // Pressing the track jumps there; dragging follows without a threshold.
    Press({270 - 100, 480});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    MoveTo({270 + 2, 480});
    EXPECT_NEAR(slider->value(), 5.05f, 1e-4f);
    MoveTo({900, 480});
    Release({900, 480});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    ui().Layout();
    EXPECT_FLOAT_EQ(ScreenRect(fill).width, 400);
    EXPECT_EQ(values.size(), 3u);
    // Whole numbers round; the range clamps code too.
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    slider->SetValue(-7);
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(EventSystemTest, AnInputFieldTypesWhileFocusedAndCodeReadsAndWritesItsText) {
    GameObject* go = MakeRect("LevelId", canvas, {0.5f, 0.5f}, {0, 0}, {300, 60});
    go->AddComponent<engine::UIImage>();
    auto* label = MakeRect("Text", go, {0.5f, 0.5f}, {0, 0}, {280, 50})->AddComponent<engine::Text>();
    auto* hint = MakeRect("Placeholder", go, {0.5f, 0.5f}, {0, 0}, {280, 50})->AddComponent<engine::Text>();
    hint->text = "level";
    auto* field = go->AddComponent<engine::InputField>();
    field->textComponent = engine::Ref<engine::Text>(label);
    field->placeholder = engine::Ref<engine::Graphic>(hint);
    field->contentType = engine::InputContentType::IntegerNumber;
    field->characterLimit = 4;
    std::vector<std::string> edits, changes;
    field->onEndEdit.AddListener([&](const std::string& s) { edits.push_back(s); });
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    auto type = [&](std::string s) {
        engine::Input::Queue({engine::InputEvent::Type::Text, {}, engine::KeyCode::None, std::move(s)});
        Frame();
    };
    auto key = [&](engine::KeyCode k) {
        engine::Input::Queue({engine::InputEvent::Type::KeyDown, {}, k});
        engine::Input::Queue({engine::InputEvent::Type::KeyUp, {}, k});
        Frame();
    };
    type("12");  // not focused: nothing
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(hint->enabled());
    Tap(kCentre);
    EXPECT_TRUE(field->isFocused());
    type("-1a2\n3");
    EXPECT_EQ(field->text(), "-123");
    EXPECT_EQ(label->text, "-123");
    EXPECT_FALSE(hint->enabled());
    type("45");  // past the limit of four
    EXPECT_EQ(field->text(), "-123");
    key(engine::KeyCode::Backspace);
    EXPECT_EQ(field->text(), "-12");
    EXPECT_TRUE(label->caretVisible());
    key(engine::KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(label->caretVisible());
    EXPECT_EQ(edits, (std::vector<std::string>{"-12"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"-123", "-12"}));
    // Written by code, and ended by a tap elsewhere.
    field->SetText("250x");
    EXPECT_EQ(field->text(), "250");
    Tap(kCentre);
    type("7");
    Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(edits.back(), "2507");
    // A password shows stars.
    field->contentType = engine::InputContentType::Password;
    field->characterLimit = 0;
    field->SetText("héllo");
    EXPECT_EQ(label->text, "*****");
}

}  // namespace
