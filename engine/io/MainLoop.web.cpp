#include <emscripten.h>

#include <memory>

#include "engine/io/MainLoop.h"
#include "engine/io/Time.h"

namespace engine {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
    double lastFrameMs = 0;
};

// One animation frame of the browser. A screen faster than the target frame rate (120 Hz) skips
// every other animation frame, as the desktop's Present waits.
void Step(void* arg) {
    Loop* loop = static_cast<Loop*>(arg);
    const double now = emscripten_get_now();
    const int fps = Time::targetFrameRate();
    if (fps > 0 && loop->lastFrameMs > 0 && now - loop->lastFrameMs < 0.6 * 1000.0 / fps) return;
    loop->lastFrameMs = now;
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    if (loop->done) loop->done();
    EM_ASM({
        if (Module["onMainLoopEnd"]) Module["onMainLoopEnd"]();
    });
    delete loop;
}

}  // namespace

bool MainLoop::Run(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new Loop{std::move(frame), std::move(done)};
    // 0 frames a second: the browser's animation frames; false: Run returns instead of unwinding.
    emscripten_set_main_loop_arg(Step, loop, 0, false);
    return false;
}

}  // namespace engine
