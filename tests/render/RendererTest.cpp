// The renderer without a display: what each camera's view holds (batches, culling, blend order,
// hidden renderers), the GUI pass, debug lines and the overlay's lifetime.

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Gui.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace {

using engine::Color;
using engine::MeshRenderer;

// Asks the renderer for the draws of one camera and inspects them as data, without drawing a
// pixel. A test places objects in the world and calls View, which fills a RenderView: opaque and
// blended draws sit in separate lists, and mesh batches point into one shared instance array by
// first and count. Other tests tick the world and look at what the renderer keeps between frames,
// such as debug lines, the overlay and a punch of the view. The camera stands at z = -20 and looks
// along +z, so a larger z is farther away.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::GameObject* cam = world.CreateObject("Camera");
        cam->transform()->SetPosition({0, 0, -20});
        camera = cam->AddComponent<engine::Camera>();
    }
    // A colour with alpha below 1 sends the cube to the blended list instead of the opaque one.
    MeshRenderer* Cube(glm::vec3 at, Color color = Color::White()) {
        engine::GameObject* go = world.CreateObject("Cube");
        go->transform()->SetPosition(at);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetColor(color);
        return mr;
    }
    // Starts from an empty view each time, so nothing from an earlier call can satisfy a check.
    engine::RenderView View() {
        engine::RenderView view;
        renderer().BuildView(*camera, {540, 960}, view);
        return view;
    }
    engine::Renderer& renderer() { return world.GetSystem<engine::Renderer>(); }
    engine::World world;
    engine::Camera* camera = nullptr;
};

TEST_F(RendererTest, CubesThatShareAMaterialBecomeOneBatchNearestFirst) {
    // Spreads the cubes over a grid with seven depths: i = 123 lands at x = 3 - 4.5 = -1.5, y = 12
    // * 0.5 - 7 = -1 and z = 4 * 0.3 = 1.2. The colours all differ, which must not split the
    // batch.
    for (int i = 0; i < 300; ++i)
        Cube({(i % 10) - 4.5f, (i / 10) * 0.5f - 7, (i % 7) * 0.3f}, Color{i / 300.0f, 0.5f, 0.5f, 1});
    MeshRenderer* ball = Cube({0, 0, 0});
    ball->SetPrimitive(engine::PrimitiveType::Sphere);
    engine::RenderView view = View();
    // One batch for the cubes and one for the sphere, since a batch holds a single mesh.
    ASSERT_EQ(view.opaque.size(), 2u);
    uint32_t cubes = 0;
    for (const engine::MeshBatch& b : view.opaque) {
        if (b.mesh == engine::Mesh::Primitive(engine::PrimitiveType::Box).get()) {
            cubes = b.count;
            // Column 3 of the model matrix is the position; z must not fall from one instance to
            // the next, and the small margin lets equal depths pass.
            for (uint32_t i = b.first + 1; i < b.first + b.count; ++i)
                EXPECT_LE(view.instances[i - 1].model[3].z, view.instances[i].model[3].z + 1e-4f);
        }
    }
    // Also fails if no box batch was found, as the count then stays 0.
    EXPECT_EQ(cubes, 300u);
    EXPECT_EQ(view.instances.size(), 301u);
    EXPECT_TRUE(view.blended.empty());
}

TEST_F(RendererTest, HiddenDisabledInactiveCulledAndMaskedRenderersAreLeftOut) {
    Cube({0, 0, 0});
    Cube({1, 0, 0})->SetVisible(false);
    Cube({2, 0, 0})->SetEnabled(false);
    Cube({3, 0, 0})->gameObject()->SetActive(false);
    Cube({0, 0, -30});  // behind the camera
    Cube({500, 0, 0});  // far to the side
    MeshRenderer* masked = Cube({-1, 0, 0});
    masked->gameObject()->SetLayer(8);
    // Clears bit 8 alone, so layer 8 is hidden and the other layers stay visible.
    camera->cullingMask = ~(1u << 8);
    engine::RenderView view = View();
    ASSERT_EQ(view.instances.size(), 1u);
    // The position tells which cube is left: the plain one at the origin.
    EXPECT_EQ(view.instances[0].model[3], glm::vec4(0, 0, 0, 1));
}

TEST_F(RendererTest, BlendedDrawsGoBackToFrontAndNeighboursShareABatch) {
    // Distances from the camera are 30 for the red cube, 27 for the text, 25 for the green cubes
    // and 20 for the blue sphere. The text is created last, so creation order cannot pass for
    // depth order.
    Cube({0, 0, 10}, Color{1, 0, 0, 0.5f});
    Cube({0, 0, 5}, Color{0, 1, 0, 0.5f});
    Cube({0, 1, 5}, Color{0, 1, 0, 0.5f});
    Cube({0, 0, 0}, Color{0, 0, 1, 0.5f})->SetPrimitive(engine::PrimitiveType::Sphere);
    // Lies between the red cube and the text in depth, yet must not appear in the blended list.
    Cube({0, 0, 8});  // opaque
    engine::GameObject* text = world.CreateObject("Text");
    text->transform()->SetPosition({0, 0, 7});
    text->AddComponent<engine::TextMesh>()->text = "7";
    engine::RenderView view = View();
    ASSERT_EQ(view.opaque.size(), 1u);
    // Far to near: the red cube, the text, the two green cubes (neighbours of one material, one
    // batch), the blue sphere.
    ASSERT_EQ(view.blended.size(), 4u);
    using Kind = engine::BlendedDraw::Kind;
    EXPECT_EQ(view.blended[0].kind, Kind::Mesh);
    EXPECT_EQ(view.blended[1].kind, Kind::Text);
    EXPECT_EQ(view.blended[2].kind, Kind::Mesh);
    EXPECT_EQ(view.blended[3].kind, Kind::Mesh);
    // Text takes a place in `blended` but has no mesh batch, so four draws go with three batches
    // and the indices of the two lists part after the text.
    ASSERT_EQ(view.blendedMeshes.size(), 3u);
    EXPECT_EQ(view.blendedMeshes[0].count, 1u);
    EXPECT_EQ(view.instances[view.blendedMeshes[0].first].model[3].z, 10);
    EXPECT_EQ(view.blendedMeshes[1].count, 2u);
    EXPECT_EQ(view.blendedMeshes[2].mesh, engine::Mesh::Primitive(engine::PrimitiveType::Sphere).get());
}

TEST_F(RendererTest, SpritesAreSizedByTheirPixelsPerUnitAndPivot) {
    auto texture = std::make_shared<engine::Texture>("t", engine::Image(200, 100));
    // The empty rect takes in the whole texture, as the width of 2 units below shows.
    auto sprite = std::make_shared<engine::Sprite>("s", texture, engine::Rect{}, glm::vec2(0, 0),
                                                   glm::vec4(0.0f), 100.0f);
    engine::GameObject* go = world.CreateObject("Badge");
    go->AddComponent<engine::SpriteRenderer>()->sprite = engine::AssetRef<engine::Sprite>(sprite);
    engine::RenderView view = View();
    ASSERT_EQ(view.blendedMeshes.size(), 1u);
    // Columns 0 and 1 carry the width and height, column 3 the centre, which is half the size away
    // from a corner pivot: (1, 0.5).
    const glm::mat4& m = view.instances[view.blendedMeshes[0].first].model;
    EXPECT_FLOAT_EQ(m[0].x, 2);  // 200 pixels at 100 a unit
    EXPECT_FLOAT_EQ(m[1].y, 1);
    EXPECT_FLOAT_EQ(m[3].x, 1);  // pivot at the bottom-left corner: the quad's centre moves up and right
    EXPECT_FLOAT_EQ(m[3].y, 0.5f);
}

class GuiProbe : public engine::Behaviour {
public:
    int calls = 0;
    // Starts as true, so a false afterwards proves that OnGUI ran and wrote it.
    bool wasActive = true;
    // Not zero, so a scroll position that was reset would be noticed.
    glm::vec2 scroll{3, 4};
    void OnGUI() override {
        ++calls;
        wasActive = engine::Gui::active();
        engine::Gui::Box({0, 0, 200, 300}, "FPS");
        engine::Gui::BeginScrollView({0, 0, 200, 200}, scroll, {0, 0, 180, 600});
        engine::Gui::Label({0, 0, 100, 20}, "60.00 FPS", Color::White());
        engine::Gui::EndScrollView();
    }
};

TEST_F(RendererTest, HeadlessGuiPassStillCallsOnGuiAndDrawsNothing) {
    auto* probe = world.CreateObject("Fps")->AddComponent<GuiProbe>();
    // Asking for the renderer brings it into the world before the first tick; its pass is what
    // calls OnGUI.
    renderer();
    world.Tick(1.0 / 60, 0);
    world.Tick(1.0 / 60, 0);
    EXPECT_EQ(probe->calls, 2);
    EXPECT_FALSE(probe->wasActive);
    EXPECT_EQ(probe->scroll, glm::vec2(3, 4));
    EXPECT_FALSE(renderer().drawsPixels());
    EXPECT_EQ(renderer().stats().views, 0);
}

TEST_F(RendererTest, DebugLinesLastTheirDurationAndTheOverlayOneFrame) {
    engine::DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::White(), 0.1f);
    renderer().DrawLine({0, 0, 0}, {0, 1, 0}, Color::White(), 0, false);
    engine::RenderView view = View();
    // Counted in end points: two entries are one line.
    EXPECT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.linesOnTop.size(), 2u);
    // The line of duration 0 is gone after one frame; the other has half of its 0.1 s left.
    world.Tick(0.05, 0);
    view = View();
    EXPECT_EQ(view.lines.size(), 2u);
    EXPECT_TRUE(view.linesOnTop.empty());
    world.Tick(0.1, 0);
    EXPECT_TRUE(View().lines.empty());

    renderer().overlay().AddRect({0, 0, 10, 10}, Color::White());
    EXPECT_FALSE(renderer().overlay().empty());
    world.Tick(0.02, 0);
    EXPECT_TRUE(renderer().overlay().empty());
}

}  // namespace

TEST_F(RendererTest, APunchKnocksTheViewForItsTimeAndOnlyAStrongerOneTakesOver) {
    Cube({0, 0, 0});
    // Taken before the punch, as the projection that must come back exactly at the end.
    const glm::mat4 still = View().projection;
    renderer().PunchView({0.02f, 0.1f, 0.3f});
    world.Tick(0.05, 0);
    const engine::RenderView knocked = View();
    EXPECT_NE(knocked.projection, still);
    EXPECT_GT(renderer().PunchZoom(), 1.0f);
    EXPECT_NE(renderer().PunchOffset({540, 960}), glm::vec2(0.0f));
    // The scene itself is where it was: only the picture moved.
    EXPECT_EQ(knocked.view, View().view);
    // A lighter knock while this one is strong does not cut it short.
    renderer().PunchView({0.001f, 0.0f, 2.0f});
    // 0.35 s after the first punch its 0.3 s are over. Had the lighter one taken over, its 2 s
    // would still be moving the projection.
    world.Tick(0.3, 0);
    EXPECT_EQ(View().projection, still);
    EXPECT_EQ(renderer().PunchZoom(), 1.0f);
}
