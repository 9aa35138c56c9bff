// The pieces the screens are built from: texts and pictures that follow the language, the texts'
// grey look, the buttons' cool-down and notifications, the vertical gradient, the invisible tap
// catcher, cloning templates under a parent, and the app-store link.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/SimulatedJavaBridge.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Image.h"
#include "engine/scene/Template.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UIImage.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/EmptyForRaycast.h"
#include "game/ui/Gradient.h"
#include "game/ui/LocalizationLanguage.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIText.h"
#include "tests/game/UITestSupport.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

using engine::Color;
using engine::GameObject;

// Builds widgets from small JSON templates, changes them through their own methods or through
// taps, and checks what they then show. Clone parses the JSON, keeps the template in the fixture
// and instantiates its root under the bottom canvas, so most tests start from components that have
// already read their stored fields. The inherited helpers supply the canvases, frames, taps and
// captured logs. Tests that look up texts call LoadTexts before they clone, because a localised
// widget refreshes itself at creation.
class UIComponentsTest : public test::ScreenTest {
protected:
    // Clones a template given as JSON under the bottom canvas, as a screen's view would be.
    GameObject* Clone(const std::string& json) {
        std::string error;
        auto tree = engine::ParseTemplate(nlohmann::json::parse(json), "test", &error);
        // A fatal ASSERT can't be used here: it returns nothing, and this method has to return a
        // pointer. The failure is recorded and the null return below leaves the caller to stop.
        EXPECT_TRUE(tree) << error;
        if (!tree) return nullptr;
        // Each template sits behind its own pointer, so its address stays the same when the vector
        // grows with a second Clone in the same test.
        templates.push_back(std::make_unique<engine::Template>("test", std::move(*tree)));
        return CommonFunction::InstantiateGameObject(templates.back()->root(), bottom->transform());
    }
    std::vector<std::unique_ptr<engine::Template>> templates;
};

// ---- Const strings and localised widgets ---------------------------------------------------------

TEST_F(UIComponentsTest, ConstStringsComeFromTheTableOfTheLanguage) {
    LoadTexts();
    EXPECT_EQ(CommonFunction::GetConstString(5, EAppLanguage::Chinese), "完美");
    // Of the languages asked for here only Chinese has its own wording; German and Default give
    // the English one.
    EXPECT_EQ(CommonFunction::GetConstString(5, EAppLanguage::DE), "Perfect");
    EXPECT_EQ(CommonFunction::GetConstString(5, EAppLanguage::English), "Perfect");
    EXPECT_EQ(CommonFunction::GetConstString(5, EAppLanguage::Default), "Perfect");
    EXPECT_EQ(CommonFunction::GetConstString(19, EAppLanguage::English),
              "No video right now,\nplease try again later");
    // An id that is in no table gives an empty string in either language, not the id and not a
    // text of the other language.
    EXPECT_EQ(CommonFunction::GetConstString(9999, EAppLanguage::English), "");
    EXPECT_EQ(CommonFunction::GetConstString(9999, EAppLanguage::Chinese), "");
    // The Chinese picture is found by suffix: "title" becomes "title_CN", while English uses the
    // bare name.
    EXPECT_EQ(CommonFunction::GetSpriteNameByType("title", EAppLanguage::Chinese), "title_CN");
    EXPECT_EQ(CommonFunction::GetSpriteNameByType("title", EAppLanguage::English), "title");
}

TEST_F(UIComponentsTest, ALocalisedTextSwitchesTextFontAndSizeWithTheLanguage) {
    LoadTexts();
    // Stored as last shown in Chinese: at creation it refreshes for the player's language, English.
    GameObject* go = Clone(R"({"name": "Label", "components": [{"type": "RectTransform"},
        {"type": "UIText", "text": "from the template", "fontSize": 20},
        {"type": "LocalizationLanguage", "comType": 1, "key": "12", "EnglishFontSize": 40,
         "ChineseFontSize": 36, "currentLanguae": 1}]})");
    ASSERT_TRUE(go);
    auto* text = go->GetComponent<UIText>();
    auto* loc = go->GetComponent<LocalizationLanguage>();
    EXPECT_EQ(loc->currentLanguae, EAppLanguage::English);
    EXPECT_EQ(text->text, "Skins");
    EXPECT_EQ(text->font.path(), "Font/showcardgothic");
    // The template's own size of 20 is gone: the size comes from the component's field for the
    // language, 40 for English and 36 for Chinese.
    EXPECT_EQ(text->fontSize, 40);

    loc->ChangeLanguage(EAppLanguage::Chinese);
    EXPECT_EQ(text->text, "皮肤");
    EXPECT_EQ(text->font.path(), "Font/mljxx");
    EXPECT_EQ(text->fontSize, 36);
    // Both faces draw their own language.
    EXPECT_TRUE(text->font->HasGlyph(U'皮'));
    EXPECT_TRUE(text->font->HasGlyph(U'肤'));
    // Asked for the language it shows, it changes nothing.
    text->text = "kept";
    // "kept" stands in for the table's text. Had the call refreshed the widget, the text would be
    // back to the Chinese word.
    loc->ChangeLanguage(EAppLanguage::Chinese);
    EXPECT_EQ(text->text, "kept");
    // The player's language is English whatever was asked for.
    loc->ChangeLanguage();
    EXPECT_EQ(text->text, "Skins");
    EXPECT_TRUE(text->font->HasGlyph(U'S'));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.empty()) << logs.front().second;
}

TEST_F(UIComponentsTest, KeysThatAreNoNumberGiveNoTextAndNoFontNameKeepsTheFont) {
    LoadTexts();
    GameObject* go = Clone(R"({"name": "Label", "components": [{"type": "RectTransform"},
        {"type": "Text", "text": "template", "fontSize": 20},
        {"type": "LocalizationLanguage", "key": "abc", "ChineseFontName": "", "currentLanguae": 0}]})");
    auto* text = go->GetComponent<engine::Text>();
    // The refresh replaces the template's text even when the key can't be parsed, so a bad key
    // shows as an empty label.
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(text->font.empty());
    // The component names no font size here, so the 20 of the template stands.
    EXPECT_EQ(text->fontSize, 20);
    // Refused are the empty key, digits followed by letters, a sign, and a number too big for 32
    // bits: 99999999999 is above 4294967295.
    for (const char* key : {"", "12a", "-3", "99999999999"}) {
        uint32_t id = 0;
        EXPECT_FALSE(LocalizationLanguage::ParseKey(key, &id)) << key;
    }
    uint32_t id = 0;
    // The largest 32-bit value is still a valid key, so the upper limit is inclusive.
    EXPECT_TRUE(LocalizationLanguage::ParseKey("4294967295", &id));
    EXPECT_EQ(id, 4294967295u);
}

TEST_F(UIComponentsTest, ALocalisedImageShowsThePictureOfItsLanguageAtItsNativeSize) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Image");
    std::string error;
    // The two pictures differ in size, 40x20 and 60x30, so the size of the rect also tells which
    // one was applied.
    ASSERT_TRUE(engine::Image(40, 20).SavePng(dir.path() / "Image" / "flag.png", &error)) << error;
    ASSERT_TRUE(engine::Image(60, 30).SavePng(dir.path() / "Image" / "flag_CN.png", &error)) << error;
    // The root has to point at the temporary folder before Clone, since the component loads its
    // picture while it is being created.
    engine::Resources::SetRoot(dir.path());
    GameObject* go =
        Clone(R"({"name": "Flag", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]},
        {"type": "UIImage"}, {"type": "LocalizationLanguage", "comType": 2, "key": "flag", "currentLanguae": 0}]})");
    auto* image = go->GetComponent<engine::UIImage>();
    EXPECT_EQ(image->sprite.path(), "Image/flag");
    // The template's 10x10 gives way to the size of the picture, and the same happens again on
    // each switch that finds one.
    EXPECT_EQ(go->GetComponent<engine::RectTransform>()->size(), glm::vec2(40, 20));
    go->GetComponent<LocalizationLanguage>()->ChangeLanguage(EAppLanguage::Chinese);
    EXPECT_EQ(image->sprite.path(), "Image/flag_CN");
    EXPECT_EQ(go->GetComponent<engine::RectTransform>()->size(), glm::vec2(60, 30));
    // A picture that is missing is logged and the image keeps the one it shows.
    go->GetComponent<LocalizationLanguage>()->key = "none";
    // The widget shows Chinese at this point, so asking for English is a real change and the new
    // key gets looked up. English adds no suffix, hence the path Image/none in the log.
    go->GetComponent<LocalizationLanguage>()->ChangeLanguage(EAppLanguage::English);
    EXPECT_EQ(image->sprite.path(), "Image/flag_CN");
    EXPECT_TRUE(Logged(engine::LogType::Error, "Image/none asset == null pls check the path"));
}

// ---- Grey texts, gradients, tap catchers ---------------------------------------------------------

TEST_F(UIComponentsTest, AGreyTextTakesItsGreyColourAndItsOutlineFollows) {
    GameObject* go = Clone(R"({"name": "Price", "components": [{"type": "RectTransform"},
        {"type": "UIText", "color": "#FFCC00", "colorGray": "#808080"},
        {"type": "Outline", "effectColor": "#102030"}]})");
    auto* text = go->GetComponent<UIText>();
    ASSERT_TRUE(text->hasOutline());
    // The template gives the outline a single colour, and the normal and the grey one both start
    // from it.
    EXPECT_EQ(text->outlineColor().Normal, text->outlineColor().Gray);
    // Taken before the text goes grey, because SetGray(false) does not bring the gold back and the
    // test needs it afterwards.
    const Color gold = text->colorNormal();
    text->SetGray(true);
    EXPECT_EQ(text->color, text->colorGray);
    EXPECT_EQ(go->GetComponent<engine::Outline>()->effectColor, text->outlineColor().Gray);
    // Back from grey, the text keeps the colour it has; the caller sets the normal one.
    text->SetGray(false);
    EXPECT_EQ(text->color, text->colorGray);
    // With grey off, the new normal colour is shown at once, without another call to SetGray.
    text->SetColorNormal(gold);
    EXPECT_EQ(text->color, gold);
    // Without an outline only the colour changes.
    GameObject* plain =
        Clone(R"({"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "UIText"}]})");
    EXPECT_FALSE(plain->GetComponent<UIText>()->hasOutline());
    plain->GetComponent<UIText>()->SetGray(true);
    EXPECT_EQ(plain->GetComponent<UIText>()->color, plain->GetComponent<UIText>()->colorGray);
}

TEST_F(UIComponentsTest, TheGradientRunsFromTheBottomColourToTheTopColour) {
    GameObject* go = MakeRect("Sky", canvas, {0.5f, 0.5f}, {0, 0}, {100, 200});
    auto* image = go->AddComponent<engine::UIImage>();
    auto* gradient = go->AddComponent<Gradient>();
    engine::VertexHelper vh;
    // The mesh is built from the helper's rect, so the rect must be set before PopulateMesh.
    vh.rect = go->GetComponent<engine::RectTransform>()->rect();
    // The gradient is never called directly here: filling the image's mesh also runs the Gradient
    // on the same object, which recolours the four corners.
    image->PopulateMesh(vh);
    ASSERT_EQ(vh.vertices.size(), 4u);
    for (const engine::UIVertex& v : vh.vertices)
        EXPECT_EQ(v.color, v.position.y > 0 ? Color::White() : Color::Black());
    // A vertex halfway up gets the middle colour.
    gradient->topColor = {1, 0, 0, 1};
    gradient->bottomColor = {0, 0, 1, 0};
    engine::VertexHelper mid;
    // The vertices at heights 0 and 10 set the range, so the one at 5 lies at (5 - 0) / (10 - 0) =
    // 0.5.
    mid.AddVert({0, 0}, Color::White(), {0, 0});
    mid.AddVert({0, 10}, Color::White(), {0, 0});
    mid.AddVert({0, 5}, Color::White(), {0, 0});
    gradient->ModifyMesh(mid);
    // Halfway between opaque red and clear blue, alpha is blended too: (1 + 0) / 2 gives 0.5 in
    // red, blue and alpha.
    EXPECT_EQ(mid.vertices[2].color, (Color{0.5f, 0, 0.5f, 0.5f}));
    // Nothing to colour, or no height: no change, or the top colour; never NaN.
    engine::VertexHelper none;
    gradient->ModifyMesh(none);
    EXPECT_TRUE(none.vertices.empty());
    engine::VertexHelper flat;
    // Both vertices share the height 3, so the range is zero and a plain division would be 0 / 0.
    flat.AddVert({0, 3}, Color::White(), {0, 0});
    flat.AddVert({9, 3}, Color::White(), {0, 0});
    gradient->ModifyMesh(flat);
    for (const engine::UIVertex& v : flat.vertices)
        EXPECT_EQ(v.color, gradient->topColor);
}

TEST_F(UIComponentsTest, AnEmptyTapCatcherDrawsNothingButCatchesTaps) {
    GameObject* go = MakeRect("Catcher", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* catcher = go->AddComponent<EmptyForRaycast>();
    engine::VertexHelper vh;
    vh.rect = go->GetComponent<engine::RectTransform>()->rect();
    catcher->PopulateMesh(vh);
    EXPECT_TRUE(vh.empty());
    // The mesh is empty, yet the catcher is hit: the raycast goes by the rect of the graphic, not
    // by what it draws.
    std::vector<engine::RaycastResult> hits = ui().RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic.get(), catcher);
}

// ---- Buttons -------------------------------------------------------------------------------------

TEST_F(UIComponentsTest, AButtonWithACoolDownIgnoresTapsUntilItHasRested) {
    GameObject* go =
        Clone(R"({"name": "Buy", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
        {"type": "UIImage"}, {"type": "UIButton", "_cdTimer": 1}]})");
    auto* button = go->GetComponent<UIButton>();
    int taps = 0;
    button->onClick.AddListener([&] { ++taps; });
    const glm::vec2 centre{270, 480};
    // Frames and scheduler advance together here, since the cool-down runs on a scheduler timer
    // and ends only when the scheduler is updated.
    auto frameWithScheduler = [&] {
        Frame();
        Scheduler::Instance().Update();
    };
    Tap(centre);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->btnSound(), UIButton::DEFAULT_BTN_SOUND);
    // Resting: the taps of the next second go nowhere.
    for (int i = 0; i < 50; ++i)
        frameWithScheduler();
    Tap(centre);
    EXPECT_EQ(taps, 1);
    for (int i = 0; i < 20; ++i)
        frameWithScheduler();
    Tap(centre);
    EXPECT_EQ(taps, 2);
    // The return key never clicks it.
    engine::BaseEventData submit;
    button->OnSubmit(submit);
    EXPECT_EQ(taps, 2);
}

TEST_F(UIComponentsTest, TheCoolDownAndSoundListenersAreAttachedOnceAndDetachedOnDemand) {
    GameObject* go = Clone(R"({"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
        {"type": "UIButton", "_cdTimer": 1}]})");
    auto* button = go->GetComponent<UIButton>();
    EXPECT_TRUE(button->hasSoundListener());
    EXPECT_TRUE(button->hasCoolDownListener());
    // The two listeners are the sound and the cool-down; the counts below follow from which of
    // them is attached.
    EXPECT_EQ(button->onClick.listenerCount(), 2u);
    // A cool-down of zero takes its listener off instead of leaving one that rests for no time, so
    // only the sound remains.
    button->SetCDTimer(0);
    EXPECT_FALSE(button->hasCoolDownListener());
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    button->SetCDTimer(2);
    button->SetCDTimer(3);
    // Setting a second cool-down changes the time to 3 but adds no second listener: one for sound
    // and one for the rest make 2.
    EXPECT_EQ(button->onClick.listenerCount(), 2u);
    EXPECT_FLOAT_EQ(button->CDTimer(), 3);
    // The name is stored even though the sound is switched off, so it is there when the sound is
    // wanted again.
    button->SetBtnSound("pop", false);
    EXPECT_FALSE(button->hasSoundListener());
    EXPECT_EQ(button->btnSound(), "pop");
    button->SetBtnSound("", true);
    button->SetBtnNeedSound(true);
    // An empty name leaves the stored one alone. Both calls above ask for sound, yet the count
    // below is 2, so the listener was attached once.
    EXPECT_EQ(button->btnSound(), "pop");
    EXPECT_EQ(button->onClick.listenerCount(), 2u);
    // Destroyed mid-rest, it leaves no timer behind.
    button->CDControl();
    EXPECT_EQ(Scheduler::Instance().timerCount(), 1u);
    // Destroyed at once rather than at the end of a frame, so the next line can already see that
    // the timer is gone. A timer left running would call into a deleted button.
    world.DestroyImmediate(go);
    EXPECT_EQ(Scheduler::Instance().timerCount(), 0u);
}

TEST_F(UIComponentsTest, AButtonTellsOfHoverAndPress) {
    GameObject* go = Clone(R"({"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
        {"type": "UIImage"}, {"type": "UIButton"}]})");
    auto* button = go->GetComponent<UIButton>();
    std::vector<std::string> heard;
    button->onHover = [&](bool in) { heard.push_back(in ? "hover in" : "hover out"); };
    button->onPress = [&](bool down) { heard.push_back(down ? "down" : "up"); };
    Tap({270, 480});
    // The order matters as well as the set: the hover encloses the press, and it ends only after
    // the release.
    EXPECT_EQ(heard, (std::vector<std::string>{"hover in", "down", "up", "hover out"}));
}

// ---- Cloning -------------------------------------------------------------------------------------

TEST_F(UIComponentsTest, ClonesTakeTheirParentsLayerAndSitAtItsOrigin) {
    std::string error;
    // Layer, position, rotation and scale all differ from what the clone should end up with or
    // from the defaults, so a value that was reset can be told from one that was kept.
    auto tree = engine::ParseTemplate(nlohmann::json::parse(R"({"name": "Item", "layer": "Default",
        "position": [5, 6, 7], "rotation": [0, 0, 30], "scale": [2, 2, 1], "children": [{"name": "Icon"}]})"),
                                      "item", &error);
    ASSERT_TRUE(tree) << error;
    engine::Template item("item", std::move(*tree));
    EXPECT_EQ(CommonFunction::InstantiateGameObject(nullptr, bottom->transform()), nullptr);
    GameObject* clone = CommonFunction::InstantiateGameObject(item.root(), bottom->transform());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->transform()->parent(), bottom->transform());
    EXPECT_EQ(clone->layer(), engine::Layers::UI);
    EXPECT_EQ(clone->transform()->localPosition(), glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation; the 30 degrees of the template are
    // dropped.
    EXPECT_EQ(clone->transform()->localRotation(), glm::quat(1, 0, 0, 0));
    // Unlike position and rotation, the scale of the template is kept.
    EXPECT_EQ(clone->transform()->localScale(), glm::vec3(2, 2, 1));
    EXPECT_TRUE(clone->transform()->Find("Icon"));
    // Without a parent it stays where the clone lands.
    GameObject* loose = CommonFunction::InstantiateGameObject(item.root(), nullptr);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_EQ(loose->layer(), engine::Layers::Default);
    EXPECT_EQ(loose->transform()->localPosition(), glm::vec3(5, 6, 7));
    // A component clone: at the origin at scale one, with the component added when it was missing.
    auto* text = CommonFunction::InstantiateObject<UIText>(item.root(), bottom->transform());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->transform()->parent(), bottom->transform());
    // Here the scale of 2 is reset to one, which InstantiateGameObject does not do.
    EXPECT_EQ(text->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(text->transform()->localPosition(), glm::vec3(0.0f));
}

// ---- The app-store link --------------------------------------------------------------------------

// A phone whose store app opens the market address.
class PhoneWithStore : public engine::platform::SimulatedJavaBridge {
public:
    engine::platform::JavaResult Call(const engine::platform::JavaObject& target, const std::string& method,
                                      const std::vector<engine::platform::JavaValue>& args) override {
        // Only the launch of an activity is answered here; the other calls go on to the simulated
        // phone and are handled there.
        if (method == "startActivity") {
            // The address is two fields deep: the first argument is the intent, its "data" field
            // holds the URI object, and that object's "text" field the string.
            opened = engine::platform::SimulatedJavaBridge::GetField(
                         GetField(args[0].asObject(), "data").asObject(), "text")
                         .asString();
            // An empty result carries no error, so the caller takes the launch as done and does
            // not turn to the web page.
            return {};
        }
        return SimulatedJavaBridge::Call(target, method, args);
    }
    std::string opened;
};

class StoreLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The launcher only records the command line and reports success, so no browser is started
        // while the tests run.
        engine::platform::UrlOpener::SetLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
    }
    // The launcher holds a pointer to this fixture, and the current bridge may be a local of the
    // test body that is already gone, so both are cleared before the next test.
    void TearDown() override {
        engine::platform::UrlOpener::SetLauncher(nullptr);
        engine::platform::JavaBridge::SetCurrent(nullptr);
    }
    std::vector<std::vector<std::string>> launched;
};

TEST_F(StoreLinkTest, WithoutAStoreAppTheWebPageOpensWithTheIdEncoded) {
    engine::platform::SimulatedJavaBridge phone;
    engine::platform::JavaBridge::SetCurrent(&phone);
    CommonFunction::OpenAPPinMarket("com.peck ish/x?y=1&z");
    // Space, slash, question mark, equals and ampersand are percent-encoded, while dots stay. The
    // market link and the web link carry the same encoded id.
    const std::string id = "com.peck%20ish%2Fx%3Fy%3D1%26z";
    // Fatal, because the next line indexes into the calls; a shorter list would be read past its
    // end.
    ASSERT_GE(phone.calls().size(), 6u);
    EXPECT_EQ(phone.calls()[1].ToString(), "new java.lang.String(\"market://details?id=" + id + "\")");
    // The last call is the failed launch: the plain simulated phone has no app for the market
    // address, and that error is what leads to the web page.
    EXPECT_NE(phone.calls().back().error.find("ActivityNotFoundException"), std::string::npos);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{engine::platform::UrlOpener::kProgram,
                                                     "https://play.google.com/store/apps/details?id=" + id}));
    // Without Java at all, the same page.
    engine::platform::JavaBridge::SetCurrent(nullptr);
    CommonFunction::OpenAPPinMarket("com.example.game");
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1][1], "https://play.google.com/store/apps/details?id=com.example.game");
    // An id that would smuggle a second argument or a scheme stays one encoded query value.
    CommonFunction::OpenAPPinMarket("x --new-window javascript:alert(1)");
    ASSERT_EQ(launched.size(), 3u);
    // Still the program and one address: the spaces became %20, so the id did not split into
    // further arguments, and its colon became %3A.
    EXPECT_EQ(launched[2].size(), 2u);
    EXPECT_EQ(launched[2][1],
              "https://play.google.com/store/apps/details?id=x%20--new-window%20javascript%3Aalert%281%29");
}

TEST_F(StoreLinkTest, WithAStoreAppTheMarketPageOpensThere) {
    PhoneWithStore phone;
    engine::platform::JavaBridge::SetCurrent(&phone);
    CommonFunction::OpenAPPinMarket("com.example.game");
    EXPECT_EQ(phone.opened, "market://details?id=com.example.game");
    // Once the store app has taken the address, the web page must not open as well.
    EXPECT_TRUE(launched.empty());
}

}  // namespace
}  // namespace peckish
