// Drawing with OpenGL on SDL's offscreen driver: a scene of known colours checked pixel by pixel,
// the sky, mipmapped textures, the 2D overlay, the debug GUI, particles and trails, shadows, quality
// levels, instancing and presenting the frame in the window.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Image;
using peckish::test::ColorDistance;
using peckish::test::PixelFromTop;
using peckish::test::RenderFrames;

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::QualitySettings::SetQualityLevel(1);
        // These tests draw at the high level on any renderer (the one that follows the machine has
        // a test of its own).
        engine::QualitySettings::ForceRenderLevel(1);
        cameraObject = world.CreateObject("Camera");
        cameraObject->transform()->SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::QualitySettings::SetQualityLevel(1);
        engine::QualitySettings::ForceRenderLevel(std::nullopt);
    }
    engine::MeshRenderer* Add(engine::PrimitiveType type, glm::vec3 at, glm::vec3 scale, Color color,
                              bool lit = true) {
        engine::GameObject* go = world.CreateObject(engine::Mesh::PrimitiveName(type));
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->SetPrimitive(type);
        mr->SetColor(color);
        mr->lit = lit;
        return mr;
    }
    // Where a world point lands, from the top-left corner.
    glm::ivec2 OnScreen(glm::vec3 world) const {
        glm::vec3 p = camera->WorldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(engine::Screen::height() - p.y)};
    }
    engine::World world;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(GlRenderTest, ObjectsShowTheirColoursWhereTheyAreAndTheSkyElsewhere) {
    Add(engine::PrimitiveType::Box, {-2, 2, 0}, glm::vec3(1.5f), {1, 0, 0, 1}, false);
    Add(engine::PrimitiveType::Sphere, {2, -2, 0}, glm::vec3(1.5f), {0, 0.2f, 1, 1}, true);
    std::optional<Image> frame = RenderFrames(world, 2, "known-colours");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), 540);
    ASSERT_EQ(frame->height(), 960);
    // An unlit red box at the upper left (+x is right, +y up): exactly its colour.
    glm::ivec2 box = OnScreen({-2, 2, -0.75f});
    // Half of 540 x 960 is 270 x 480, so these two checks catch a mirrored or upside-down
    // projection before any colour is compared.
    ASSERT_LT(box.x, 270);
    ASSERT_LT(box.y, 480);
    EXPECT_LT(ColorDistance(PixelFromTop(*frame, box.x, box.y), {1, 0, 0, 1}), 0.02f);
    // A lit blue sphere at the lower right: blue, brighter where it faces the light.
    glm::ivec2 ball = OnScreen({2, -2, -0.75f});
    Color c = PixelFromTop(*frame, ball.x, ball.y);
    EXPECT_GT(c.b, 0.35f);
    EXPECT_GT(c.b, 2 * c.r);
    // The sky: lighter at the horizon, bluer at the top, and nowhere red.
    Color top = PixelFromTop(*frame, 270, 2);
    // The camera is level, so the horizon falls on the middle row, and column 270 passes between
    // the box and the sphere.
    Color horizon = PixelFromTop(*frame, 270, 480);
    EXPECT_LT(ColorDistance(top, camera->skyTop), ColorDistance(horizon, camera->skyTop));
    EXPECT_LT(ColorDistance(horizon, camera->skyHorizon), 0.05f);
    EXPECT_GT(top.b - top.r, horizon.b - horizon.r);
    Color corner = PixelFromTop(*frame, 500, 50);
    EXPECT_GT(corner.b, corner.r + 0.2f);
}

TEST_F(GlRenderTest, AMipmappedTextureSeenFromAfarShowsItsMeanColour) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    // A red and blue checker of single texels, repeated so often that a pixel covers dozens of them:
    // only the smaller levels of a complete, averaged chain give purple there.
    Image checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.SetPixel(x, y, (x + y) % 2 == 0 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
    // The picture is moved into the texture, so `checker` must not be used as an image after this.
    auto texture = std::make_shared<engine::Texture>("checker", std::move(checker));
    texture->filter = engine::FilterMode::Trilinear;
    texture->mipmaps = true;
    texture->wrap = engine::WrapMode::Repeat;
    engine::MeshRenderer* wall =
        Add(engine::PrimitiveType::Box, {0, 0, 0}, {6, 6, 0.1f}, {1, 1, 1, 1}, false);
    wall->SetTexture(texture);
    // 40 repeats of 64 texels put 2560 texels along each side of the wall.
    wall->tiling = {40, 40};
    std::optional<Image> frame = RenderFrames(world, 1, "mipmapped-checker");
    ASSERT_TRUE(frame);
    const glm::ivec2 centre = OnScreen({0, 0, -0.05f});
    // Three places well apart, so that a single lucky pixel cannot pass the test.
    for (glm::ivec2 d : {glm::ivec2(0, 0), glm::ivec2(-60, 40), glm::ivec2(50, -70)}) {
        Color c = PixelFromTop(*frame, centre.x + d.x, centre.y + d.y);
        // The mean of red and blue, taken on the stored values, is (0.5, 0, 0.5). Averaging in
        // linear light and converting back to sRGB would give about 0.735 and fail.
        EXPECT_LT(ColorDistance(c, {0.5f, 0, 0.5f, 1}), 0.08f) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(GlRenderTest, SolidClearAndTheOverlayWithSpriteShapesAndText) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    // A 2 x 2 sprite picture: red, green / blue, white from the bottom-left.
    Image picture(2, 2);
    picture.SetPixel(0, 0, {1, 0, 0, 1});
    picture.SetPixel(1, 0, {0, 1, 0, 1});
    picture.SetPixel(0, 1, {0, 0, 1, 1});
    picture.SetPixel(1, 1, {1, 1, 1, 1});
    auto texture = std::make_shared<engine::Texture>("checker", std::move(picture));
    // Without blending between texels each one fills a solid 50 x 50 block of the 100 x 100
    // sprite, so the probes below can demand exact colours.
    texture->filter = engine::FilterMode::Point;
    auto sprite = std::make_shared<engine::Sprite>("checker", texture);
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_TRUE(font);
    struct Overlay : engine::Behaviour {
        engine::Sprite* sprite;
        engine::Font* font;
        void LateUpdate() override {
            engine::DrawList2D& list = world()->GetSystem<engine::Renderer>().overlay();
            list.AddRect({20, 20, 100, 60}, {1, 1, 0, 1});  // bottom-left corner of the screen
            list.AddSprite({200, 400, 100, 100}, *sprite);
            list.AddCircle({400, 800}, 40, {0, 1, 1, 1});
            // The clip leaves rows 600 to 699 of the magenta rectangle, which would otherwise
            // cover everything drawn before it. It has to be popped before the title, which lies
            // above that band.
            list.PushClipRect({0, 600, 540, 100});
            list.AddRect({0, 0, 540, 960}, {1, 0, 1, 1});  // only its clipped band shows
            list.PopClipRect();
            engine::TextStyle style;
            style.size = 40;
            style.align = engine::TextAlign::Center;
            list.AddText(*font, {0, 880, 540, 60}, "Peckish", style);
        }
    };
    auto* overlay = world.CreateObject("Overlay")->AddComponent<Overlay>();
    // The behaviour keeps plain pointers; the shared pointers in this test hold the sprite and the
    // font until the frame has been drawn.
    overlay->sprite = sprite.get();
    overlay->font = font.get();
    std::optional<Image> frame = RenderFrames(world, 1, "overlay");
    ASSERT_TRUE(frame);
    const Image& f = *frame;
    // GetPixel counts rows from the bottom, like the overlay's own coordinates, so no flip is
    // needed here. Colours made of zeros and ones survive 8-bit storage exactly and can be
    // compared with ==.
    EXPECT_EQ(f.GetPixel(70, 50), (Color{1, 1, 0, 1}));
    EXPECT_EQ(f.GetPixel(10, 10), (Color{0, 0, 0, 1}));
    EXPECT_EQ(f.GetPixel(225, 425), (Color{1, 0, 0, 1}));
    EXPECT_EQ(f.GetPixel(275, 425), (Color{0, 1, 0, 1}));
    EXPECT_EQ(f.GetPixel(225, 475), (Color{0, 0, 1, 1}));
    EXPECT_EQ(f.GetPixel(275, 475), (Color{1, 1, 1, 1}));
    EXPECT_EQ(f.GetPixel(400, 800), (Color{0, 1, 1, 1}));
    EXPECT_EQ(f.GetPixel(270, 650), (Color{1, 0, 1, 1}));
    EXPECT_EQ(f.GetPixel(270, 550), (Color{0, 0, 0, 1}));
    EXPECT_EQ(f.GetPixel(270, 750), (Color{0, 0, 0, 1}));
    // The title: white ink inside its box, centred, and nothing outside it.
    int ink = 0, left = 540, right = 0;
    for (int y = 880; y < 940; ++y)
        for (int x = 0; x < 540; ++x)
            if (f.GetPixel(x, y).r > 0.5f) {
                ++ink;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(ink, 300);
    EXPECT_NEAR((left + right) / 2.0, 270, 4);
    // The ink is the advance width less the side bearings of the first and last letters.
    EXPECT_LE(right - left, font->MeasureWidth("Peckish", 40));
    EXPECT_GT(right - left, font->MeasureWidth("Peckish", 40) - 12);
}

// Draws a console-like box with a scrolled list in it, and one label outside. The GUI counts from
// the top-left corner, unlike the overlay.
class ConsoleProbe : public engine::Behaviour {
public:
    glm::vec2 scroll{0, 0};
    void OnGUI() override {
        engine::Gui::Box({0, 0, 200, 300}, "");
        engine::Gui::BeginScrollView({0, 0, 200, 200}, scroll, {0, 0, 180, 2000});
        for (int i = 0; i < 100; ++i)
            engine::Gui::Label({4, 20.0f * i, 190, 20}, "line", {1, 0.1f, 0.1f, 1});
        // Ends the view's clipping and offset; the "ok" label below is placed on the screen itself
        // and would otherwise be cut away.
        engine::Gui::EndScrollView();
        engine::Gui::Label({300, 900, 200, 40}, "ok", {0.1f, 1, 0.1f, 1});
    }
};

TEST_F(GlRenderTest, DebugGuiDrawsBoxesAndLabelsOverTheSceneAndKeepsTheScroll) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({1, 1, 1, 1});
    auto* probe = world.CreateObject("Console")->AddComponent<ConsoleProbe>();
    probe->scroll = {0, 150};
    // Several frames, because the scroll position has to survive being passed through
    // BeginScrollView again and again.
    std::optional<Image> frame = RenderFrames(world, 3, "debug-gui");
    ASSERT_TRUE(frame);
    // The box darkens the white background in the top-left corner only.
    Color inBox = PixelFromTop(*frame, 150, 250);
    EXPECT_LT(inBox.r, 0.5f);
    EXPECT_EQ(PixelFromTop(*frame, 400, 250), (Color{1, 1, 1, 1}));
    // Red label ink inside the scroll view (the GUI's clipping may let a pixel row through), green
    // ink near the bottom; the scroll position stays.
    int red = 0, green = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            Color c = PixelFromTop(*frame, x, y);
            if (c.r > 0.6f && c.g < 0.4f) {
                ++red;
                EXPECT_LE(x, 200);
                EXPECT_LE(y, 200);
            }
            if (c.g > 0.6f && c.r < 0.4f && y > 880) ++green;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 10);
    EXPECT_EQ(probe->scroll, glm::vec2(0, 150));
}

TEST_F(GlRenderTest, TheDebugGuiDrawsOnlyInFramesWhereABehaviourDrawsIt) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({1, 1, 1, 1});
    struct Toggled : engine::Behaviour {
        bool show = false;
        void OnGUI() override {
            engine::Gui::SetColor({1, 1, 1, 1});  // state alone draws nothing
            if (show) engine::Gui::Box({0, 0, 200, 200}, "");
        }
    };
    auto* toggled = world.CreateObject("Toggled")->AddComponent<Toggled>();
    // The window is opened here because the frames must follow one another in the same window;
    // what one frame leaves behind is the point of the test.
    engine::Window window;
    engine::WindowOptions options;
    options.visible = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    window.Attach(world);
    auto boxCorner = [&](bool show) {
        toggled->show = show;
        world.Tick(1.0 / 60, 0);
        std::optional<Image> frame = window.ReadFrame();
        return frame ? PixelFromTop(*frame, 100, 100) : Color::Clear();
    };
    EXPECT_EQ(boxCorner(false), (Color{1, 1, 1, 1}));
    // Off, on, off, on: the second "off" shows that the last box is not drawn again from old data,
    // the second "on" that the GUI recovers from a frame without drawing.
    EXPECT_LT(boxCorner(true).r, 0.5f);
    EXPECT_EQ(boxCorner(false), (Color{1, 1, 1, 1}));
    EXPECT_LT(boxCorner(true).r, 0.5f);
    // `window` is a local and is destroyed before the fixture's `world`, so the renderer has to
    // let go of its device first.
    world.GetSystem<engine::Renderer>().SetDevice(nullptr);
}

TEST_F(GlRenderTest, ParticlesAndTrailsShowUpOnADarkBackground) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    engine::GameObject* fx = world.CreateObject("Fx");
    fx->transform()->SetPosition({-2, 0, 0});
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    // The system is stopped before its settings change and played again after them, so the burst
    // at time 0 uses these values. With a rate of 0 the burst is the sole source of particles.
    ps->Stop(true, true);
    ps->rateOverTime = 0;
    ps->bursts = {{0, 60, 1, 0}};
    ps->startSpeed = {0.5f, 1.5f};
    ps->startSize = {0.6f, 0.6f};
    ps->startColor = {1, 0.8f, 0.2f, 1};
    ps->endColor = {1, 0.8f, 0.2f, 1};
    ps->blend = "Additive";
    ps->Play();
    struct Mover : engine::Behaviour {
        // The position follows the clock: 30 frames at 60 a second make half a second, so y runs
        // from -3 to -3 + 6 * 0.5 = 0.
        void Update() override { transform()->SetPosition({2, -3 + 6 * engine::Time::time(), 0}); }
    };
    engine::GameObject* bird = world.CreateObject("Bird");
    bird->AddComponent<Mover>();
    auto* trail = bird->AddComponent<engine::TrailRenderer>();
    // A lifetime of 2 seconds is longer than the half second rendered, so the start of the trail
    // is still there.
    trail->time = 2;
    trail->startWidth = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = {0, 1, 0, 1};
    std::optional<Image> frame = RenderFrames(world, 30, "particles-and-trail");
    ASSERT_TRUE(frame);
    int warm = 0;
    // Just the left half is searched; the trail is at x = 2, in the right half.
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 270; ++x)
            if (PixelFromTop(*frame, x, y).r > 0.5f) ++warm;
    EXPECT_GT(warm, 2000) << "the burst's billboards around x = -2";
    // The trail runs from where the bird started (y = -3) to where it is after half a second (y = 0).
    for (float y : {-2.5f, -1.5f, -0.5f}) {
        glm::ivec2 p = OnScreen({2, y, 0});
        Color c = PixelFromTop(*frame, p.x, p.y);
        EXPECT_GT(c.g, 0.9f) << y;
        EXPECT_LT(c.r, 0.1f) << y;
    }
}

TEST_F(GlRenderTest, ShadowsDarkenTheFloorAtTheHighLevelOnly) {
    cameraObject->transform()->SetPosition({0, 6, -6});
    cameraObject->transform()->SetEulerAngles({45, 0, 0});
    engine::GameObject* sun = world.CreateObject("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // shining straight down
    sun->AddComponent<engine::Light>();
    Add(engine::PrimitiveType::Box, {0, 0, 0}, {10, 0.2f, 10}, {0.9f, 0.9f, 0.9f, 1});
    Add(engine::PrimitiveType::Box, {0, 2, 0}, glm::vec3(1.5f), {0.9f, 0.2f, 0.2f, 1});
    std::optional<Image> high = RenderFrames(world, 1, "shadows-high");
    engine::QualitySettings::ForceRenderLevel(0);
    std::optional<Image> low = RenderFrames(world, 1, "shadows-low");
    ASSERT_TRUE(high && low);
    // A floor point under the box that the camera still sees (below the box's front edge), and one
    // in the open.
    const glm::ivec2 shaded = OnScreen({0, 0.1f, -0.5f});
    const glm::ivec2 open = OnScreen({1.5f, 0.1f, -1.5f});
    const Color shadedHigh = PixelFromTop(*high, shaded.x, shaded.y),
                openHigh = PixelFromTop(*high, open.x, open.y);
    const Color shadedLow = PixelFromTop(*low, shaded.x, shaded.y);
    EXPECT_LT(shadedHigh.r, openHigh.r - 0.2f);
    EXPECT_NEAR(shadedLow.r, openHigh.r, 0.05f);
}

TEST_F(GlRenderTest, TheRenderLevelFollowsTheRendererAndSwitchesAtRunTimeInOneWindow) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    engine::MeshRenderer* box = Add(engine::PrimitiveType::Box, {0, 0, 0}, glm::vec3(3), {1, 1, 1, 1}, false);
    box->transform()->SetEulerAngles({0, 0, 30});
    engine::Window window;
    engine::WindowOptions options;
    options.visible = false;
    options.vsync = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    window.Attach(world);
    const bool software = engine::QualitySettings::IsSoftwareRendererName(window.glDevice()->rendererName());
    EXPECT_EQ(engine::QualitySettings::softwareRenderer(), software);
    // Grey levels along a row that crosses the box's tilted edges: multisampling blends the edges.
    auto edgeShades = [&](std::optional<int> forced, int level) {
        engine::QualitySettings::ForceRenderLevel(forced);
        engine::QualitySettings::SetQualityLevel(level);
        world.Tick(1.0 / 60, 0);
        window.Present();
        std::optional<Image> frame = window.ReadFrame();
        std::set<int> shades;
        if (!frame) return shades;
        for (int x = 0; x < 540; ++x)
            shades.insert(static_cast<int>(std::lround(frame->GetPixel(x, 480).r * 255)));
        return shades;
    };
    const std::set<int> high = edgeShades(1, 0);  // forced over the low quality level
    const std::set<int> low = edgeShades(0, 1);
    const std::set<int> highAgain = edgeShades(1, 1);
    const std::set<int> automatic = edgeShades(std::nullopt, 1);
    EXPECT_EQ(low, (std::set<int>{0, 255}));
    EXPECT_GT(high.size(), 2u);
    EXPECT_EQ(high, highAgain);
    // Without a GPU the high quality level draws low; with one, high.
    EXPECT_EQ(automatic, software ? low : high);
    world.GetSystem<engine::Renderer>().SetDevice(nullptr);
}

TEST_F(GlRenderTest, PresentingCopiesTheFrameIntoTheWindowAndScalesIt) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    // Four coloured quarters, and a translucent band over them that must not blend twice.
    struct Quarters : engine::Behaviour {
        void LateUpdate() override {
            engine::DrawList2D& list = world()->GetSystem<engine::Renderer>().overlay();
            list.AddRect({0, 0, 270, 480}, {1, 0, 0, 1});
            list.AddRect({270, 0, 270, 480}, {0, 1, 0, 1});
            list.AddRect({0, 480, 270, 480}, {0, 0, 1, 1});
            list.AddRect({270, 480, 270, 480}, {1, 1, 0, 1});
            list.AddRect({0, 700, 540, 100}, {1, 1, 1, 0.5f});
        }
    };
    world.CreateObject("Quarters")->AddComponent<Quarters>();
    engine::Window window;
    engine::WindowOptions options;
    options.visible = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    window.Attach(world);
    world.Tick(1.0 / 60, 0);
    std::optional<Image> frame = window.ReadFrame();
    ASSERT_TRUE(frame);
    // What the window's own buffer holds once the frame is copied in at `size`.
    auto presented = [&](glm::ivec2 size) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.glDevice()->CopyToDefaultFramebuffer(size);
        Image shown(540, 960);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Rows are read without padding, 540 x 4 = 2160 bytes each, as the image stores them.
        // OpenGL delivers the bottom row first, which is also GetPixel's order.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 540, 960, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        return shown;
    };
    const Image same = presented({540, 960});
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (ColorDistance(same.GetPixel(x, y), frame->GetPixel(x, y)) > 0.01f) ++differing;
    EXPECT_EQ(differing, 0);
    // Half white over blue is (0.5, 0.5, 1). The point is in the band, which covers rows 700 to
    // 799.
    EXPECT_LT(ColorDistance(same.GetPixel(100, 750), {0.5f, 0.5f, 1, 1}), 0.02f);  // blue under the band
    // Presented at half the size the frame fills the bottom-left quarter of the buffer.
    const Image half = presented({270, 480});
    // Each probe at half size stands for twice its coordinates in the full frame: (60, 100) is
    // (120, 200), in the red quarter, and (200, 300) is (400, 600), in the yellow one.
    EXPECT_LT(ColorDistance(half.GetPixel(60, 100), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(ColorDistance(half.GetPixel(200, 100), {0, 1, 0, 1}), 0.02f);
    EXPECT_LT(ColorDistance(half.GetPixel(60, 300), {0, 0, 1, 1}), 0.02f);
    EXPECT_LT(ColorDistance(half.GetPixel(200, 300), {1, 1, 0, 1}), 0.02f);
    // Outside the 270 x 480 target the buffer still holds the clear colour.
    EXPECT_EQ(half.GetPixel(400, 700), (Color{0, 0, 0, 1}));
    world.GetSystem<engine::Renderer>().SetDevice(nullptr);
}

TEST_F(GlRenderTest, InstancingDrawsTheSamePictureWithFewerCalls) {
    // 15 columns and 20 rows, 0.6 apart, of boxes 0.5 wide, so none overlap. i / 15 is an integer
    // division and gives the row. Seven reds and five blues combine to 35 colours.
    for (int i = 0; i < 300; ++i)
        Add(engine::PrimitiveType::Box, {(i % 15) * 0.6f - 4.2f, (i / 15) * 0.6f - 6, 2}, glm::vec3(0.5f),
            {0.3f + (i % 7) * 0.1f, 0.5f, 0.8f - (i % 5) * 0.1f, 1});
    engine::Renderer& renderer = world.GetSystem<engine::Renderer>();
    std::optional<Image> batched = RenderFrames(world, 1, "instanced");
    // Read before the next render, whose own counts are wanted separately below.
    const int batchedCalls = renderer.stats().drawCalls;
    renderer.SetInstancing(false);
    std::optional<Image> single = RenderFrames(world, 1, "one-call-each");
    const int singleCalls = renderer.stats().drawCalls;
    ASSERT_TRUE(batched && single);
    // Fewer than 10 calls for 35 colours means that boxes of different colours share a call, so
    // colour has to be passed for each instance.
    EXPECT_LT(batchedCalls, 10);
    EXPECT_GE(singleCalls, 300);
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (ColorDistance(batched->GetPixel(x, y), single->GetPixel(x, y)) > 0.02f) ++differing;
    // The two ways of drawing must agree at every pixel, within a small tolerance for rounding.
    EXPECT_EQ(differing, 0);
}

TEST_F(GlRenderTest, ScreenshotsCheckTheirArgumentsAndGiveTheWorldItsWindowBack) {
    std::string error;
    EXPECT_FALSE(engine::RenderScreenshot(world, 0, peckish::test::RenderOutput("none").string(), &error));
    EXPECT_NE(error.find("at least one frame"), std::string::npos);
    // Emptied so that the message from the first refusal cannot satisfy the check after the
    // second.
    error.clear();
    EXPECT_FALSE(engine::RenderScreenshot(world, 1, "/nonexistent-folder/x/shot.png", &error));
    EXPECT_FALSE(error.empty());
    // The renderer is headless again afterwards, as it was before.
    EXPECT_FALSE(world.GetSystem<engine::Renderer>().drawsPixels());
    // A world that draws into a window of its own gets that window back after a screenshot.
    engine::Window window;
    engine::WindowOptions options;
    options.visible = false;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    window.Attach(world);
    ASSERT_TRUE(
        engine::RenderScreenshot(world, 1, peckish::test::RenderOutput("own-window").string(), &error))
        << error;
    EXPECT_EQ(world.GetSystem<engine::Renderer>().attachedDevice(), window.device());
    // ...and keeps drawing into it although the screenshot's window made its own context current.
    world.Tick(1.0 / 60, 0);
    window.Present();
    std::optional<Image> frame = window.ReadFrame();
    ASSERT_TRUE(frame);
    // The camera keeps its default sky here, so the middle row shows the horizon colour if the
    // frame really was drawn into this window.
    EXPECT_LT(ColorDistance(PixelFromTop(*frame, 270, 480), camera->skyHorizon), 0.05f);
}

TEST_F(GlRenderTest, ARunCanWriteChosenFramesAndDrawOnlyThose) {
    camera->SetClearFlags(engine::CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    // A green bird climbs 6 units a second from y = -3, leaving a two-second trail, and notes the
    // frames in which its world had a device that draws.
    struct Climber : engine::Behaviour {
        void Update() override {
            transform()->SetPosition({0, -3 + 6 * engine::Time::time(), 0});
            drawn.push_back(world()->GetSystem<engine::Renderer>().drawsPixels());
        }
        std::vector<bool> drawn;
    };
    engine::GameObject* bird = world.CreateObject("Bird");
    auto* climber = bird->AddComponent<Climber>();
    auto* trail = bird->AddComponent<engine::TrailRenderer>();
    trail->time = 2;
    trail->startWidth = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = {0, 1, 0, 1};
    engine::ScreenshotOptions options;
    options.drawWrittenOnly = true;
    const std::string at10 = peckish::test::RenderOutput("shot-frame-10").string();
    options.shots = {{10, at10}};
    std::optional<Image> last = RenderFrames(world, 30, "shot-frame-30", options);
    ASSERT_TRUE(last);
    std::string error;
    std::optional<Image> early = Image::LoadFile(at10, &error);
    ASSERT_TRUE(early) << error;
    std::vector<bool> expected(30, false);
    expected[9] = expected[29] = true;
    EXPECT_EQ(climber->drawn, expected);
    // Frame 10 shows the trail up to y = -2 only; the last frame shows it from the start (sampled
    // in the frames not drawn as well) up to y = 0.
    auto green = [this](const Image& image, float y) {
        const glm::ivec2 p = OnScreen({0, y, 0});
        return PixelFromTop(image, p.x, p.y).g > 0.9f;
    };
    EXPECT_TRUE(green(*early, -2.6f));
    EXPECT_FALSE(green(*early, -1.0f));
    for (float y : {-2.6f, -1.5f, -0.5f})
        EXPECT_TRUE(green(*last, y)) << y;
}

TEST_F(GlRenderTest, PointerEventsQueuedBeforeAFrameAreSeenByThatFrame) {
    struct PressCounter : engine::Behaviour {
        void Update() override {
            // True just in the frame where the button goes down, not while it is held. The button
            // stays down for two frames below, so a state that lingered would be counted more than
            // once.
            if (engine::Input::GetMouseButtonDown(0)) ++presses;
            if (engine::Input::GetMouseButtonUp(0)) ++releases;
        }
        int presses = 0, releases = 0;
    };
    auto* counter = world.CreateObject("Counter")->AddComponent<PressCounter>();
    engine::ScreenshotOptions options;
    // Events are queued ahead of a frame and have to reach Update in that frame. Press and release
    // are two frames apart, and the run of five leaves room for both.
    options.beforeFrame = [](int frame) {
        if (frame == 1) engine::Input::Queue({engine::InputEvent::Type::Press, {100, 100}});
        if (frame == 3) engine::Input::Queue({engine::InputEvent::Type::Release, {100, 100}});
    };
    ASSERT_TRUE(RenderFrames(world, 5, "pointer-events", options));
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(counter->releases, 1);
    // Input is shared by the whole process, so its state is cleared for the tests that follow.
    engine::Input::Reset();
}

}  // namespace
