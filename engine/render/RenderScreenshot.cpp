/*
 * Drives a world through a fixed-step run drawn into a window of its own, then saves the last
 * drawn frame. Open keeps the renderer's previous device, which Close puts back. BeginFrame
 * decides for each frame whether the renderer gets a device, and EndFrame saves the requested
 * shots. The first shot error stays in m_error, which ends Running and makes Finish fail.
 */
#include "engine/render/RenderScreenshot.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "engine/render/Image.h"

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

namespace engine {

ScreenshotRun::ScreenshotRun() = default;

ScreenshotRun::~ScreenshotRun() {
    Close();
}

bool ScreenshotRun::Open(World& world, int frames, const std::string& pngPath,
                         const ScreenshotOptions& options, std::string* error) {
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
    auto window = std::make_unique<Window>();
    std::string why;
    if (!window->Open(wo, &why)) return fail(why);
    m_window = std::move(window);
    m_world = &world;
    // Must be read before Attach gives the renderer the window's device.
    m_previous = world.GetSystem<Renderer>().attachedDevice();
    m_window->Attach(world);
    m_device = m_window->device();
    m_options = options;
    m_path = pngPath;
    m_frames = frames;
    m_begun = 0;
    m_clock = 0;
    m_error.clear();
    return true;
}

bool ScreenshotRun::Running() const {
    return m_window && m_begun < m_frames && m_error.empty() && !m_world->quitRequested();
}

void ScreenshotRun::BeginFrame() {
    const int number = ++m_begun;
    m_shot = nullptr;
    // If a frame is listed twice, the last path wins. The pointer stays valid because m_options is
    // the run's own copy.
    for (const auto& [at, path] : m_options.shots) {
        if (at == number) m_shot = &path;
    }
    // With 10 frames, drawWrittenOnly and one shot at 3, a hidden run draws frames 3 and 10, plus
    // those in drawnToo.
    m_drawn =
        !m_options.drawWrittenOnly || m_options.visible || m_shot || number == m_frames ||
        std::find(m_options.drawnToo.begin(), m_options.drawnToo.end(), number) != m_options.drawnToo.end();
    m_world->GetSystem<Renderer>().SetDevice(m_drawn ? m_device : nullptr);
    m_window->Poll();
    m_clock += m_options.frameTime;
}

void ScreenshotRun::EndFrame() {
    if (m_options.visible && m_drawn) m_window->Present();
    // The fallback message matters because only a non-empty m_error stops the run.
    if (m_shot && !m_window->SaveScreenshot(*m_shot, &m_error) && m_error.empty())
        m_error = "cannot write " + *m_shot;
}

bool ScreenshotRun::Finish(std::string* error) {
    if (!m_window) return true;
    std::string why = m_error;
    // The picture is written while the window closes (both take a few milliseconds).
    std::optional<Image> frame;
    // After a failed shot the final picture is skipped. ReadFrame has to come before Close, which
    // destroys the window.
    if (why.empty()) {
        frame = m_window->ReadFrame();
        if (!frame) why = "no frame has been rendered yet";
    }
    bool ok = false;
    std::thread writer;
    if (frame) writer = std::thread([&] { ok = frame->SavePng(m_path, &why); });
    Close();
    // The thread reads frame and writes ok and why, so it must end before they are used or go out
    // of scope.
    if (writer.joinable()) writer.join();
    if (!ok && error) *error = why;
    return ok;
}

void ScreenshotRun::Close() {
    if (!m_window) return;
    m_world->GetSystem<Renderer>().SetDevice(m_previous);
    m_window->Close();
    m_window.reset();
    m_previous.reset();
    m_device.reset();
}

bool RenderScreenshot(World& world, int frames, const std::string& pngPath, std::string* error,
                      const ScreenshotOptions& options) {
    ScreenshotRun run;
    if (!run.Open(world, frames, pngPath, options, error)) return false;
    for (int frame = 0; run.Running(); ++frame) {
        run.BeginFrame();
        // This count starts at 0 but shots count from 1: beforeFrame(0) runs ahead of the frame
        // that shot 1 saves.
        if (options.beforeFrame) options.beforeFrame(frame);
        world.Tick(run.frameTime(), run.clock());  // the world's frame applies the queued input
        run.EndFrame();
    }
    return run.Finish(error);
}

}  // namespace engine
