#include "engine/render/RenderScreenshot.h"

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

namespace engine {

bool RenderScreenshot(World& world, int frames, const std::string& pngPath, std::string* error,
                      const ScreenshotOptions& options) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (frames < 1)
        return fail("a screenshot needs at least one frame (asked for " + std::to_string(frames) + ")");
    if (pngPath.empty()) return fail("no screenshot file given");
    WindowOptions wo;
    wo.title = "Peckish";
    wo.width = options.width;
    wo.height = options.height;
    wo.visible = options.visible;
    wo.vsync = false;
    wo.capFrameRate = false;
    Window window;
    std::string why;
    if (!window.Open(wo, &why)) return fail(why);
    Renderer& renderer = world.GetSystem<Renderer>();
    const std::shared_ptr<RenderDevice> previous = renderer.attachedDevice();
    window.Attach(world);
    const std::shared_ptr<RenderDevice> device = window.device();
    bool ok = true;
    double clock = 0;
    for (int frame = 0; frame < frames && ok; ++frame) {
        const int number = frame + 1;
        const std::string* shot = nullptr;
        for (const auto& [at, path] : options.shots)
            if (at == number) shot = &path;
        const bool draw = !options.drawWrittenOnly || options.visible || shot || number == frames;
        renderer.SetDevice(draw ? device : nullptr);
        window.Poll();
        if (options.beforeFrame) options.beforeFrame(frame);
        clock += options.frameTime;  // the world's frame applies the queued input
        world.Tick(options.frameTime, clock);
        // A hidden window shows nobody anything; the shot is read from the device's own frame.
        if (options.visible && draw) window.Present();
        if (shot) ok = window.SaveScreenshot(*shot, &why);
        if (world.quitRequested()) break;
    }
    if (ok) ok = window.SaveScreenshot(pngPath, &why);
    renderer.SetDevice(previous);
    window.Close();
    if (!ok) return fail(why);
    return true;
}

}  // namespace engine
