/*
 * Averages the frame rate over short intervals and draws it with memory figures. Update gathers
 * samples and publishes a mean when the countdown runs out; OnGUI shows that last mean, which is 0
 * until the first interval ends.
 */
#include "game/core/FPS.h"

#include <fmt/format.h>

#include "engine/io/MemoryStats.h"
#include "engine/io/Time.h"
#include "engine/render/Gui.h"
#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(FPS);

void FPS::Start() {
    timeleft = updateInterval;
}

void FPS::Update() {
    float dt = engine::Time::deltaTime();
    timeleft -= dt;
    // Dividing the time scale by the frame time gives one frame's rate: 1 / 0.02 and 0.5 / 0.01
    // both give 50. The guard avoids dividing by zero.
    if (dt > 0) accum += engine::Time::timeScale() / dt;
    ++frames;
    if (timeleft <= 0) {
        m_fps = frames > 0 ? accum / static_cast<float>(frames) : 0;
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
}

void FPS::OnGUI() {
    engine::MemoryStats mem = engine::ReadMemoryStats();
    // Integer division drops the fraction, so 1572864 bytes show as 1.
    auto mb = [](size_t bytes) { return std::to_string(bytes / static_cast<size_t>(m_KBSize)); };
    engine::Gui::Box({0, 0, 200, 300});
    engine::Gui::BeginScrollView({0, 0, 200, 200}, scrollPosition, {0, 0, 180, 300});
    engine::Gui::Label(fmt::format("{:.2f} FPS", m_fps));
    engine::Gui::Label("AllocatedMem = " + mb(mem.allocated));
    engine::Gui::Label("ReservedMem = " + mb(mem.reserved));
    engine::Gui::Label("UsedReservedMem = " + mb(mem.unusedReserved));
    // The program has no separate scripting heap: its figures are the allocator's in-use bytes.
    engine::Gui::Label("monoUsedSize = " + mb(mem.allocated));
    engine::Gui::Label("monoHeapSize  = " + mb(mem.reserved));
    engine::Gui::EndScrollView();
}

}  // namespace peckish
