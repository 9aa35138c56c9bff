// The screen demo scene as the program shows it, rendered offscreen in English and in Chinese: the
// gradient behind the screen, the current page of the page view and its dot, and the localised title
// in the font of its language.

#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/MessageCenter.h"
#include "game/services/Scheduler.h"
#include "game/ui/PageView_Horizontal.h"
#include "game/ui/ScreenDemo.h"
#include "game/ui/UIManager.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace peckish {
namespace {

using engine::Color;
using engine::Image;

struct Shot {
    std::optional<Image> image;
    std::string title;
    std::string titleFont;
    engine::Rect titleRect;
    engine::Rect pageRect;
    engine::Rect viewRect;
    std::vector<engine::Rect> dots;
    int page = -1;
};

engine::Rect ScreenRectOf(engine::World& world, const std::string& path) {
    engine::GameObject* go = world.Find(path);
    EXPECT_TRUE(go) << path;
    return go ? engine::RectTransformUtility::ScreenRect(*go->GetComponent<engine::RectTransform>())
              : engine::Rect{};
}

Shot Render(EAppLanguage language, const std::string& name) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Screen::SetSize(540, 960);
    engine::QualitySettings::SetQualityLevel(1);
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    Scheduler::Instance().Reset();
    MessageCenter::Instance().Initialize();
    UIManager::Instance().Reset();
    ScreenDemo::SetLanguage(language);
    Shot shot;
    {
        engine::World world;
        std::string error;
        EXPECT_TRUE(world.LoadScene("Scenes/ScreenDemo", &error)) << error;
        shot.image = test::RenderFrames(world, 60, name);
        if (engine::GameObject* title = world.Find("ScreenDemoUI/Title")) {
            shot.title = title->GetComponent<engine::Text>()->text;
            shot.titleFont = title->GetComponent<engine::Text>()->font.path();
        }
        shot.titleRect = ScreenRectOf(world, "ScreenDemoUI/Title");
        shot.pageRect = ScreenRectOf(world, "Content/Page2");
        shot.viewRect = ScreenRectOf(world, "ScreenDemoUI/PageView");
        for (int i = 1; i <= 5; ++i)
            shot.dots.push_back(ScreenRectOf(world, "Dots/Dot" + std::to_string(i)));
        if (engine::GameObject* view = world.Find("ScreenDemoUI/PageView"))
            shot.page = view->GetComponent<PageView_Horizontal>()->GetCurPageIndex();
        UIManager::Instance().Reset();
    }
    ScreenDemo::SetLanguage(EAppLanguage::English);
    return shot;
}

Color At(const Image& image, glm::vec2 p) {
    return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

bool White(const Color& c) {
    return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
}

// The white pixels of the title's rectangle, as a mask.
std::vector<bool> Ink(const Shot& shot) {
    std::vector<bool> mask;
    for (int y = static_cast<int>(shot.titleRect.yMin()); y < static_cast<int>(shot.titleRect.yMax()); ++y)
        for (int x = static_cast<int>(shot.titleRect.xMin()); x < static_cast<int>(shot.titleRect.xMax());
             ++x)
            mask.push_back(White(shot.image->GetPixel(x, y)));
    return mask;
}

void ExpectTheScreen(const Shot& shot) {
    ASSERT_TRUE(shot.image);
    const Image& image = *shot.image;
    // The gradient: the top colour at the top, the bottom colour at the bottom, a blend between.
    const Color top = test::PixelFromTop(image, 8, 2), bottom = test::PixelFromTop(image, 8, 957);
    EXPECT_LT(test::ColorDistance(top, {0x2F / 255.0f, 0x6F / 255.0f, 0xD0 / 255.0f, 1}), 0.06f);
    EXPECT_LT(test::ColorDistance(bottom, {1, 0xD3 / 255.0f, 0x6E / 255.0f, 1}), 0.06f);
    const Color middle = test::PixelFromTop(image, 8, 480);
    EXPECT_GT(middle.r, top.r + 0.2f);
    EXPECT_LT(middle.r, bottom.r - 0.2f);
    // The page view has glided to its start page, the second, which fills the view; beside the view is
    // the background.
    EXPECT_EQ(shot.page, 1);
    test::ExpectRect(shot.pageRect, shot.viewRect, 1.0f);
    const Color page = At(image, {shot.viewRect.xMin() + 12, shot.viewRect.yMax() - 12});
    EXPECT_LT(test::ColorDistance(page, {0xF5 / 255.0f, 0x9E / 255.0f, 0x3B / 255.0f, 1}), 0.03f);
    const Color beside = At(image, {shot.viewRect.xMin() - 12, shot.viewRect.center().y});
    EXPECT_GT(beside.b, beside.r);  // the blue half of the gradient, not the next page
    // Its dot is lit, the others dim.
    ASSERT_EQ(shot.dots.size(), 5u);
    const Color lit = At(image, shot.dots[1].center()), dim = At(image, shot.dots[0].center());
    EXPECT_TRUE(White(lit));
    EXPECT_GT(lit.r + lit.g + lit.b, dim.r + dim.g + dim.b + 0.3f);
    // The title is drawn: white letters with their dark outline.
    int white = 0, dark = 0;
    for (int y = static_cast<int>(shot.titleRect.yMin()); y < static_cast<int>(shot.titleRect.yMax()); ++y)
        for (int x = static_cast<int>(shot.titleRect.xMin()); x < static_cast<int>(shot.titleRect.xMax());
             ++x) {
            const Color c = image.GetPixel(x, y);
            if (White(c)) ++white;
            if (c.r + c.g + c.b < 0.9f) ++dark;
        }
    EXPECT_GT(white, 600);
    EXPECT_GT(dark, 150);
}

TEST(UIScreenDemoTest, ShowsTheScreenInEnglishAndInChinese) {
    const Shot english = Render(EAppLanguage::English, "screen-demo-english");
    EXPECT_EQ(english.title, "Skins");
    EXPECT_EQ(english.titleFont, "Font/showcardgothic");
    ExpectTheScreen(english);

    const Shot chinese = Render(EAppLanguage::Chinese, "screen-demo-chinese");
    EXPECT_EQ(chinese.title, "皮肤");
    EXPECT_EQ(chinese.titleFont, "Font/mljxx");
    ExpectTheScreen(chinese);

    // The two titles are different drawings, not the same picture twice.
    ASSERT_TRUE(english.image && chinese.image);
    const std::vector<bool> a = Ink(english), b = Ink(chinese);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i];
    EXPECT_GT(differ, 500);
}

}  // namespace
}  // namespace peckish
