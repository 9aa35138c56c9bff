// The render demo scene as the program shows it: loaded from the content root and rendered offscreen,
// with its sky, lit primitives, title text and sprite where they should be.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/World.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Image;
using peckish::test::PixelFromTop;
using peckish::test::RenderFrames;

TEST(DemoSceneTest, RendersWithSkyPrimitivesTextAndSprite) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::QualitySettings::SetQualityLevel(1);
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    ASSERT_FALSE(engine::Resources::Resolve("Sprites/RenderDemoBadge", engine::AssetKind::Sprite).empty())
        << "the demo's sprite is drawn at build time (tools/renderdemo): build everything first";
    engine::World world;
    std::string error;
    ASSERT_TRUE(world.LoadScene("Scenes/RenderDemo", &error)) << error;
    std::optional<Image> frame = RenderFrames(world, 30, "render-demo");
    ASSERT_TRUE(frame);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    auto at = [&](const char* path, glm::vec3 offset = glm::vec3(0.0f)) {
        engine::GameObject* go = world.Find(path);
        EXPECT_TRUE(go) << path;
        glm::vec3 p = camera->WorldToScreenPoint(go ? go->transform()->position() + offset : glm::vec3(0.0f));
        return PixelFromTop(*frame, static_cast<int>(p.x), 959 - static_cast<int>(p.y));
    };
    // Not one colour.
    std::set<uint32_t> colours;
    for (int y = 0; y < 960; y += 8)
        for (int x = 0; x < 540; x += 8) {
            Color c = frame->GetPixel(x, y);
            colours.insert(engine::PackColor(
                {std::round(c.r * 16) / 16, std::round(c.g * 16) / 16, std::round(c.b * 16) / 16, 1}));
        }
    EXPECT_GT(colours.size(), 40u);
    // The sky gradient: bluest at the top.
    Color top = PixelFromTop(*frame, 20, 3), lower = PixelFromTop(*frame, 20, 300);
    EXPECT_GT(top.b - top.r, lower.b - lower.r + 0.1f);
    EXPECT_GT(top.b, 0.7f);
    // The red block's front face, the green ball, the gold coin's rim.
    Color red = at("RedBlock", {0, 0, -0.6f});
    EXPECT_GT(red.r, 0.55f);
    EXPECT_GT(red.r, 2.5f * red.g);
    Color ball = at("Ball", {0, 0.35f, -0.7f});
    EXPECT_GT(ball.g, ball.r + 0.2f);
    EXPECT_GT(ball.g, ball.b + 0.2f);
    // The title's dark ink and the badge's yellow bird.
    int dark = 0;
    glm::vec3 title = camera->WorldToScreenPoint(world.Find("Title")->transform()->position());
    for (int dx = -200; dx <= 200; ++dx)
        if (frame->GetPixel(static_cast<int>(title.x) + dx, static_cast<int>(title.y)).b < 0.45f) ++dark;
    EXPECT_GT(dark, 40);
    Color bird = at("Badge", {-0.1f, 0, 0});
    EXPECT_GT(bird.r, 0.8f);
    EXPECT_GT(bird.g, 0.55f);
    EXPECT_LT(bird.b, 0.4f);
}

}  // namespace
