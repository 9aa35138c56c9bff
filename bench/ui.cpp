// Laying out and drawing a 200-widget view (a shop page of 50 skin cards, each a sliced card image
// with a bird icon, a lock mark and a text label, in a grid) with the OpenGL renderer on SDL's
// offscreen driver: the UI's own work alone (layout, meshes, the batched draw list), the whole
// frame as the program runs it (the world's tick with the GL device, and presenting), and the ray
// cast the player asks for every frame.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/runner/ContentRoot.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

namespace {

constexpr int kCards = 50;  // four widgets each

// Creates a named child with one point used for both anchors, so `size` describes a fixed
// rectangle and not a margin around a stretched one. The returned pointer is for adding
// components; callers here never delete it.
engine::RectTransform* Rect(engine::World& world, const char* name, engine::Transform* parent,
                            glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* rt = world.CreateObject(name, parent)->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// Returns the new component so that a caller can set its colour or raycastTarget in the same
// expression.
engine::UIImage* Image(engine::RectTransform* rt, const char* sprite, engine::ImageType type) {
    auto* image = rt->gameObject()->AddComponent<engine::UIImage>();
    image->sprite = engine::AssetRef<engine::Sprite>(sprite);
    image->type = type;
    return image;
}

// The fixture for every benchmark in this program. A failed window leaves `ok` false, and each
// benchmark checks that before touching a system. `window` is declared after `world`, so it is
// destroyed first, while the world it was attached to still exists.
struct View {
    engine::World world;
    engine::Window window;
    bool ok = false;

    // The order matters: the driver is chosen before the window opens, and the content root and
    // asset loaders are set before the first frame asks for sprites. With `widgets` false the
    // constructor stops once the window is attached, so no warm-up frame runs either.
    explicit View(bool widgets = true) {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        // The last argument, 0, keeps a value already in the environment, so a run can choose
        // another driver. SDL reads the variable when video starts, so it has to be set before
        // Open.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Resources::SetRoot(peckish::app::DefaultContentRoot());
        engine::RegisterRenderAssetLoaders();
        engine::WindowOptions options;
        options.visible = false;
        // With vsync or the frame cap on, the frame benchmarks would time the wait between frames
        // instead of the work.
        options.vsync = false;
        options.capFrameRate = false;
        std::string error;
        if (!window.Open(options, &error)) return;
        window.Attach(world);
        ok = true;
        if (!widgets) return;
        engine::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        // The page is just large enough for the grid: 5 columns need 5 * 96 + 4 * 8 = 512 of its
        // 520 units, and 10 rows need 10 * 86 + 9 * 8 = 932 of its 940.
        engine::RectTransform* page =
            Rect(world, "Page", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {520, 940});
        auto* grid = page->gameObject()->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {96, 86};
        grid->spacing = {8, 8};
        grid->constraint = engine::GridConstraint::FixedColumnCount;
        grid->constraintCount = 5;
        grid->childAlignment = engine::TextAnchor::MiddleCenter;
        for (int i = 0; i < kCards; ++i) {
            // All cards start at the same position, and the page's grid is what spreads them out;
            // the size given here equals the grid's cell size.
            engine::RectTransform* card =
                Rect(world, "Item", page->transform(), {0.5f, 0.5f}, {0, 0}, {96, 86});
            Image(card, "Image/UI/Panel", engine::ImageType::Sliced)->color = {0.9f, 0.94f, 1, 1};
            card->gameObject()->AddComponent<engine::Button>();
            // The icon, the lock and the label are taken out of ray casts, which leaves the card
            // image, on the object that holds the button, as the target.
            Image(Rect(world, "Icon", card->transform(), {0.5f, 0.5f}, {0, 8}, {56, 56}), "Image/UI/Bird",
                  engine::ImageType::Simple)
                ->raycastTarget = false;
            Image(Rect(world, "Lock", card->transform(), {1, 0}, {-16, 20}, {24, 28}), "Image/UI/Lock",
                  engine::ImageType::Simple)
                ->raycastTarget = false;
            auto* label = Rect(world, "Price", card->transform(), {0.5f, 0}, {0, 12}, {90, 22})
                              ->gameObject()
                              ->AddComponent<engine::Text>();
            // Labels run from 100 to 492 in steps of 8, so each card has its own text, always
            // three digits wide.
            label->text = std::to_string(100 + 8 * i);
            label->fontSize = 18;
            label->alignment = engine::TextAnchor::MiddleCenter;
            label->color = {0.13f, 0.19f, 0.31f, 1};
            label->raycastTarget = false;
        }
        Frame();  // loads the sprites and rasterises the glyphs
    }
    double clock = 0;
    // Advances simulated time by a fixed 1/60 second however long the frame really took, so
    // machine speed does not change what the world is asked to do. Tick comes before Present,
    // which shows what the tick drew.
    void Frame() {
        clock += 1.0 / 60;
        world.Tick(1.0 / 60, clock);
        window.Present();
    }
};

// Times the UI system alone: nothing is ticked or presented in the loop, and the draw list is
// filled but not sent to the renderer.
void BM_UiLayoutAndDraw(benchmark::State& state) {
    View view;
    if (!view.ok) return state.SkipWithError("no offscreen GL window");
    auto& ui = view.world.GetSystem<engine::UISystem>();
    engine::DrawList2D list;
    for (auto _ : state) {
        ui.Layout();
        // Without this, each pass would add its vertices to those of the passes before, and the
        // list and its command count would grow with the iterations.
        list.Clear();
        ui.Draw(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["graphics"] = ui.stats().graphics;
    // The list still holds the last pass here, so this is the number of commands for one draw of
    // the view.
    state.counters["draw calls"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_UiLayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_UiFrameWithOpenGL(benchmark::State& state) {
    View view;
    if (!view.ok) return state.SkipWithError("no offscreen GL window");
    for (auto _ : state)
        view.Frame();
    auto& renderer = view.world.GetSystem<engine::Renderer>();
    state.counters["graphics"] = view.world.GetSystem<engine::UISystem>().stats().graphics;
    // This count comes from the renderer, while BM_UiLayoutAndDraw counts the commands in its own
    // list.
    state.counters["draw calls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_UiFrameWithOpenGL)->Unit(benchmark::kMicrosecond);

// The same frame without the view: what the window and the GL device cost by themselves.
void BM_EmptyFrameWithOpenGL(benchmark::State& state) {
    View view(false);
    if (!view.ok) return state.SkipWithError("no offscreen GL window");
    for (auto _ : state)
        view.Frame();
}
BENCHMARK(BM_EmptyFrameWithOpenGL)->Unit(benchmark::kMicrosecond);

// Casts against the layout left by the constructor's warm-up frame, since nothing in the loop lays
// out again.
void BM_UiRaycast(benchmark::State& state) {
    View view;
    if (!view.ok) return state.SkipWithError("no offscreen GL window");
    auto& ui = view.world.GetSystem<engine::UISystem>();
    size_t hits = 0;
    for (auto _ : state)
        hits = ui.RaycastAll({270, 500}).size();
    // Reported so that a reader can tell a cast that met widgets from one that missed: 0 would
    // mean the point lies on no target.
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
