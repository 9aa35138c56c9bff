// A screen's view as the game uses one: a JSON template of widgets, cloned under a canvas, prepared
// as the UI manager prepares views (its own canvas and ray-cast receiver, stretched over the canvas,
// hidden until shown), and bound by child path.

#include <gtest/gtest.h>

#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// A game's button with a serialised field of its own (a tap cooldown).
class CooldownButton : public engine::Button {
public:
    // Starts at 0, so the 1.5 checked in the first test can only have come from the template.
    float cooldown = 0;
    template <class V>
    void Fields(V& v) {
        // The base class has to visit its own fields too. Without this call the template's
        // "transition", "colors" and "targetGraphic" would be keys that nothing claims, and
        // unknown keys are refused, as the last test shows.
        Button::Fields(v);
        // The key is the spelling used in the JSON, not the member's name, so the member can be
        // renamed freely but the string must stay in step with the templates.
        v("_cdTimer", cooldown);
    }
};
ENGINE_COMPONENT(CooldownButton);

// References are written as paths from the template's root, such as "Sound/Button/left", whichever
// object holds them. Enums are plain numbers: the test reads alignment 4 back as MiddleCenter and
// imageType 1 as Sliced.
const char* kView = R"({
  "name": "SettingUI", "layer": "UI",
  "components": [{"type": "RectTransform"}],
  "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "anchoredPosition": [20, -20], "sizeDelta": [90, 90]},
      {"type": "UIImage", "color": "#3A7BD5"},
      {"type": "CooldownButton", "_cdTimer": 1.5, "transition": 1,
       "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0}, "targetGraphic": {"ref": "Back"}}],
     "children": [
      {"name": "Text", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Back", "fontSize": 28, "alignment": 4, "color": "#FFFFFF"},
        {"type": "Outline", "effectColor": [0, 0, 0, 1], "effectDistance": [2, -2]}]}]},
    {"name": "Sound", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [300, 80]}],
     "children": [
      {"name": "Button", "components": [
        {"type": "RectTransform", "sizeDelta": [120, 50]},
        {"type": "UIImage", "imageType": 1},
        {"type": "Toggle", "isOn": false, "graphic": {"ref": "Sound/Button/left"}}],
       "children": [
        {"name": "left", "components": [{"type": "RectTransform", "sizeDelta": [44, 44]}, {"type": "UIImage"}]}]}]},
    {"name": "Grid", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 300]},
      {"type": "GridLayoutGroup", "cellSize": [120, 120], "spacing": [10, 10], "constraint": 1, "constraintCount": 3}]}
  ]})";

class ViewTemplateTest : public peckish::test::UiTest {
protected:
    // Gives null when the template is refused, after recording the reason as a failure, so callers
    // must assert on the result before using it.
    std::shared_ptr<engine::Template> Load(const char* json) {
        std::string error;
        std::optional<engine::ObjectTree> tree =
            engine::ParseTemplate(nlohmann::json::parse(json), "SettingUI", &error);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(tree) << error;
        return tree ? std::make_shared<engine::Template>("Prefabs/UI/SettingUI", std::move(*tree)) : nullptr;
    }
};

TEST_F(ViewTemplateTest, AClonedViewBindsItsWidgetsByChildPath) {
    auto view = Load(kView);
    ASSERT_TRUE(view);
    engine::GameObject* clone = world.Instantiate(*view, canvas->transform(), false);
    clone->SetName("SettingUI");
    // Prepared as the UI manager prepares a view.
    if (!clone->GetComponent<engine::Canvas>()) {
        // The template's root has only a RectTransform, so this branch runs here.
        clone->AddComponent<engine::Canvas>();
        clone->AddComponent<engine::GraphicRaycaster>();
    }
    clone->transform()->SetLocalPosition({0, 0, 0});
    clone->GetComponent<engine::RectTransform>()->StretchOverParent();
    clone->SetActive(false);
    EXPECT_TRUE(ui().RaycastAll(Centre(clone)).empty());
    clone->SetActive(true);
    // No frame has been ticked yet, so the layout is run by hand before the rectangles are read.
    ui().Layout();

    auto* back = clone->transform()->Find("Back")->gameObject()->GetComponent<CooldownButton>();
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->cooldown, 1.5f);
    EXPECT_EQ(back->colors.pressedColor, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    // The template's references point into the clone.
    EXPECT_EQ(back->targetGraphic.get(), back->GetComponent<engine::UIImage>());
    auto* label = clone->transform()->Find("Back/Text")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(label->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->gameObject()->GetComponent<engine::Outline>());
    auto* toggle = clone->transform()->Find("Sound/Button")->gameObject()->GetComponent<engine::Toggle>();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->graphic.get(),
              clone->transform()->Find("Sound/Button/left")->gameObject()->GetComponent<engine::UIImage>());
    EXPECT_EQ(clone->transform()->Find("Sound/Button")->gameObject()->GetComponent<engine::UIImage>()->type,
              engine::ImageType::Sliced);
    // Placed by its anchors inside the stretched view: the top-left corner of the screen.
    peckish::test::ExpectRect(ScreenRect(back->gameObject()), {20, 960 - 20 - 90, 90, 90});

    // Its buttons work: a tap on the label presses the button, with the pressed look on its image.
    int taps = 0;
    // The listener holds a reference to the local counter, so no tap may reach this button after
    // the test body ends.
    back->onClick.AddListener([&] { ++taps; });
    Press(Centre(back->gameObject()));
    // Press runs exactly one frame, so the held state can be seen before the release. The
    // template's fadeDuration of 0 matters: with a longer fade the tint would still be on its way
    // to the pressed colour.
    EXPECT_EQ(back->GetComponent<engine::UIImage>()->tint(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    Release(Centre(back->gameObject()));
    EXPECT_EQ(taps, 1);

    // Cloned items under the grid line up in cells of three.
    for (int i = 0; i < 4; ++i)
        world.Instantiate(*clone->transform()->Find("Back")->gameObject(), clone->transform()->Find("Grid"),
                          false);
    // The four clones were added after the last layout and have not been given their cells yet.
    ui().Layout();
    const engine::Rect grid = ScreenRect(clone->transform()->Find("Grid")->gameObject());
    const auto& items = clone->transform()->Find("Grid")->children();
    // With three columns, the fourth item opens the second row. Its lower edge lies 120 + 10 + 120
    // = 250 below the grid's top, and y grows upwards, hence yMax - 250. The cell's 120 x 120
    // replaces the button's own 90 x 90.
    peckish::test::ExpectRect(ScreenRect(items[3]->gameObject()), {grid.x, grid.yMax() - 250, 120, 120});
}

// Three kinds of mistake, each refused at parse time: a value of the wrong type, a reference to an
// object that isn't there, and an unknown key. Each check looks for text that only its own mistake
// would put in the shared error string.
TEST_F(ViewTemplateTest, MalformedWidgetFieldsAreRefusedWithTheirPath) {
    std::string error;
    EXPECT_FALSE(engine::ParseTemplate(
        nlohmann::json::parse(R"({"name": "V", "components": [{"type": "UIImage", "fillAmount": "half"}]})"),
        "V", &error));
    // The path leads to the exact value: first component, field fillAmount.
    EXPECT_NE(error.find("/components/0/fillAmount"), std::string::npos) << error;
    EXPECT_FALSE(engine::ParseTemplate(
        nlohmann::json::parse(
            R"({"name": "V", "components": [{"type": "Button", "targetGraphic": {"ref": "Nope"}}]})"),
        "V", &error));
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
    EXPECT_FALSE(engine::ParseTemplate(
        nlohmann::json::parse(R"({"name": "V", "components": [{"type": "ScrollRect", "inertai": true}]})"),
        "V", &error));
    // The key is misspelt on purpose. If it were ignored, the field would silently keep its
    // default.
    EXPECT_NE(error.find("inertai"), std::string::npos) << error;
}

}  // namespace
