#include "engine/render/RenderScreenshot.h"

#include <optional>
#include <thread>

#include "engine/render/Image.h"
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
    double clock = 0;
    for (int frame = 0; frame < frames; ++frame) {
        window.Poll();
        if (options.beforeFrame) options.beforeFrame(frame);
        clock += options.frameTime;  // the world's frame applies the queued input
        world.Tick(options.frameTime, clock);
        // A hidden window shows nobody anything; the shot is read from the device's own frame.
        if (options.visible) window.Present();
        if (world.quitRequested()) break;
    }
    // The picture is written while the window closes (both take a few milliseconds).
    std::optional<Image> frame = window.ReadFrame();
    bool ok = false;
    std::thread writer([&] {
        if (!frame)
            why = "no frame has been rendered yet";
        else
            ok = frame->SavePng(pngPath, &why);
    });
    renderer.SetDevice(previous);
    window.Close();
    writer.join();
    if (!ok) return fail(why);
    return true;
}

}  // namespace engine
