// The widget demo scene as the program shows it: loaded from the content root, rendered offscreen
// with the OpenGL renderer, and its pixels checked where its widgets are; then at twice the pixels,
// worked by taps and typing queued between frames.

#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScreenshot.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect;

class WidgetDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::QualitySettings::SetQualityLevel(1);
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
        engine::RegisterRenderAssetLoaders();
        ASSERT_FALSE(engine::Resources::Resolve("Image/UI/04", engine::AssetKind::Sprite).empty())
            << "the UI sprites are drawn at build time (tools/uisprites): build everything first";
        std::string error;
        ASSERT_TRUE(world.LoadScene("Scenes/WidgetDemo", &error)) << error;
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
    }
    engine::GameObject* Get(const std::string& path) {
        engine::GameObject* go = world.Find("/UIRoot/BottomCanvas/WidgetDemo/" + path);
        EXPECT_TRUE(go) << path;
        return go;
    }
    Rect On(const std::string& path) {
        engine::GameObject* go = Get(path);
        return go ? engine::RectTransformUtility::ScreenRect(*go->GetComponent<engine::RectTransform>())
                  : Rect{};
    }
    // The pixel at a fraction of a widget's rectangle on screen.
    Color At(const Image& frame, const std::string& path, float fx = 0.5f, float fy = 0.5f) {
        const Rect r = On(path);
        return frame.GetPixel(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy));
    }
    // Pixels of a widget's rectangle (or of the band between two fractions of its height) that pass a test.
    template <class F>
    int Count(const Image& frame, const std::string& path, F&& test, float fy0 = 0, float fy1 = 1) {
        const Rect r = On(path);
        int n = 0;
        for (int y = static_cast<int>(r.y + r.height * fy0); y < static_cast<int>(r.y + r.height * fy1); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (test(frame.GetPixel(x, y))) ++n;
        return n;
    }
    // The placeholder's ink, away from the field's border.
    int PlaceholderInk(const Image& frame) {
        return Count(
            frame, "LevelInput/levelid/Placeholder",
            [](const Color& c) {
                return peckish::test::ColorDistance(c, {0.6f, 0.64f, 0.7f, 1}) < 0.25f;
            },
            0.2f, 0.8f);
    }
    static bool Green(const Color& c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }
    static bool White(const Color& c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }
    static bool Dark(const Color& c) { return c.r + c.g + c.b < 1.0f; }
    static bool Yellow(const Color& c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; }
    static bool Grey(const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.2f; }

    engine::World world;
};

TEST_F(WidgetDemoTest, RendersEveryWidgetKindCleanly) {
    std::optional<Image> frame = peckish::test::RenderFrames(world, 30, "widget-demo");
    ASSERT_TRUE(frame);
    // The sky behind everything, bluer at the top; the dark header with the white, outlined title.
    const Color top = frame->GetPixel(4, 955), low = frame->GetPixel(4, 300);
    EXPECT_GT(top.b, top.r + 0.3f);
    EXPECT_GT(low.r, top.r);
    EXPECT_TRUE(Dark(At(*frame, "Header", 0.2f, 0.5f)));
    EXPECT_GT(Count(*frame, "Header/Title", White), 300);
    EXPECT_GT(Count(*frame, "Header/Title", Dark), 300);
    EXPECT_GT(Count(*frame, "Header/Gold/Icon", Yellow), 400);
    // The level bar filled to 62 % from the left, between its two badges.
    EXPECT_TRUE(Green(At(*frame, "Progress/bg", 0.3f)));
    EXPECT_TRUE(Green(At(*frame, "Progress/bg", 0.58f)));
    EXPECT_FALSE(Green(At(*frame, "Progress/bg", 0.7f)));
    EXPECT_TRUE(Yellow(At(*frame, "Progress/left", 0.5f, 0.2f)));
    EXPECT_TRUE(White(At(*frame, "Progress/right", 0.5f, 0.25f)));
    // A row of buttons laid out in a row; the last one not interactable, in grey.
    EXPECT_TRUE(Green(At(*frame, "Buttons/Play", 0.9f, 0.5f)));
    EXPECT_GT(At(*frame, "Buttons/Shop", 0.9f, 0.5f).b, 0.8f);
    EXPECT_TRUE(Grey(At(*frame, "Buttons/Locked", 0.9f, 0.5f)));
    EXPECT_LT(On("Buttons/Play").xMax(), On("Buttons/Shop").x);
    // The settings: the sound switch on (green, knob right), vibration off (grey, knob left), the hint
    // checkmark, the volume slider at 70 %.
    EXPECT_TRUE(Green(At(*frame, "Settings/Sound/Button", 0.5f)));
    EXPECT_TRUE(White(At(*frame, "Settings/Sound/Button/right", 0.5f)));
    EXPECT_TRUE(Grey(At(*frame, "Settings/Vibrate/Button", 0.5f)));
    EXPECT_TRUE(White(At(*frame, "Settings/Vibrate/Button/left", 0.5f)));
    EXPECT_GT(Count(*frame, "Settings/Title/Hints/Box/Checkmark", Green), 100);
    EXPECT_TRUE(Green(At(*frame, "Settings/Volume/Slider/FillArea", 0.4f)));
    EXPECT_FALSE(Green(At(*frame, "Settings/Volume/Slider/FillArea", 0.9f)));
    const Rect handle = On("Settings/Volume/Slider/HandleArea/Handle");
    const Rect area = On("Settings/Volume/Slider/HandleArea");
    EXPECT_NEAR(handle.center().x, area.x + area.width * 0.7f, 1);
    // The input field's placeholder in grey.
    EXPECT_GT(PlaceholderInk(*frame), 200);
    // The shop: two rows of four cards in the page view, the first page in view.
    const Rect view = On("Shop/ScrollView/Viewport");
    const Rect first = On("Shop/ScrollView/Viewport/Content/Page0/Item0");
    const Rect fifth = On("Shop/ScrollView/Viewport/Content/Page0/Item4");
    EXPECT_NEAR(first.x, fifth.x, 0.01f);
    EXPECT_NEAR(first.y - fifth.yMax(), 10, 0.01f);
    EXPECT_GT(Count(*frame, "Shop/ScrollView/Viewport/Content/Page0/Item1/Choose", Green), 200);
    EXPECT_GE(On("Shop/ScrollView/Viewport/Content/Page1").x, view.xMax() - 0.01f);
    // The countdown ring filled clockwise from the top for 70 %: the right and the bottom, not the
    // upper left.
    const Rect ring = On("Continue/Countdown/Ring");
    auto ringAt = [&](float degrees) {
        const float a = glm::radians(degrees), r = ring.width * 0.44f;
        return frame->GetPixel(static_cast<int>(ring.center().x + r * std::cos(a)),
                               static_cast<int>(ring.center().y + r * std::sin(a)));
    };
    EXPECT_TRUE(Yellow(ringAt(45)));
    EXPECT_TRUE(Yellow(ringAt(-90)));
    EXPECT_TRUE(Yellow(ringAt(200)));
    EXPECT_FALSE(Yellow(ringAt(135)));
    EXPECT_GT(Count(*frame, "Continue/Countdown/Text", White), 150);
    // The wrapped tip: two lines of white text.
    EXPECT_EQ(Get("Continue/Tip")->GetComponent<engine::Text>()->LineCountFor(On("Continue/Tip").width), 2);
    EXPECT_GT(Count(*frame, "Continue/Tip", White), 300);
}

TEST_F(WidgetDemoTest, ScalesWithTheWindowAndTakesTapsTypingAndScrolling) {
    engine::ScreenshotOptions options;
    options.width = 1080;
    options.height = 1920;
    engine::Screen::SetSize(1080, 1920);
    world.GetSystem<engine::UISystem>().Layout();
    const glm::vec2 hints = On("Settings/Title/Hints/Box").center();
    const glm::vec2 field = On("LevelInput/levelid").center();
    auto* scroll = Get("Shop/ScrollView")->GetComponent<engine::ScrollRect>();
    // The canvas doubles its scale: the title's rectangle is twice as big.
    EXPECT_NEAR(On("Header/Title").height, 2 * 76, 0.01f);
    options.beforeFrame = [&](int frame) {
        using T = engine::InputEvent::Type;
        if (frame == 4) engine::Input::Queue({T::Press, hints});
        if (frame == 5) engine::Input::Queue({T::Release, hints});
        if (frame == 8) engine::Input::Queue({T::Press, field});
        if (frame == 9) engine::Input::Queue({T::Release, field});
        if (frame == 11) engine::Input::Queue({T::Text, {}, engine::KeyCode::None, "4x2"});
        // A card half across the left edge of the page view's viewport.
        if (frame == 12) scroll->SetHorizontalNormalizedPosition(150.0f / 952);
    };
    std::optional<Image> frame = peckish::test::RenderFrames(world, 30, "widget-demo-worked", options);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 1080);
    EXPECT_FALSE(Get("Settings/Title/Hints")->GetComponent<engine::Toggle>()->isOn());
    EXPECT_EQ(Count(*frame, "Settings/Title/Hints/Box/Checkmark", Green), 0);
    auto* input = Get("LevelInput/levelid")->GetComponent<engine::InputField>();
    EXPECT_EQ(input->text(), "42");
    EXPECT_TRUE(input->isFocused());
    EXPECT_GT(Count(*frame, "LevelInput/levelid/Text", Dark), 300);
    EXPECT_FALSE(Get("LevelInput/levelid/Placeholder")->GetComponent<engine::Text>()->enabled());
    // The viewport cuts the card at its edge: inside, the card's blue-white; outside, the panel's white.
    const Rect view = On("Shop/ScrollView/Viewport");
    const int y = static_cast<int>(On("Shop/ScrollView/Viewport/Content/Page0/Item1").center().y + 40);
    const Color inside = frame->GetPixel(static_cast<int>(view.x) + 6, y);
    const Color outside = frame->GetPixel(static_cast<int>(view.x) - 6, y);
    EXPECT_LT(inside.r, 0.95f);
    EXPECT_TRUE(White(outside));
}

}  // namespace
