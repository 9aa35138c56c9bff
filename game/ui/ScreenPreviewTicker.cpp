/*
 * Drives the scheduler from a scene component, using the scheduler's own tick count to detect a
 * second driver.
 */
#include "game/ui/ScreenPreviewTicker.h"

#include "engine/scene/Reflect.h"
#include "game/services/Scheduler.h"

namespace peckish {

ENGINE_COMPONENT(ScreenPreviewTicker);

void ScreenPreviewTicker::Update() {
    Scheduler& scheduler = Scheduler::Instance();
    if (m_stopped) return;
    // If the count was 5 after the last tick and is now 6, something else ticked.
    if (m_ticked && scheduler.curFrame() != m_after) {
        m_stopped = true;  // another driver ticks it
        return;
    }
    scheduler.Update();
    m_ticked = true;
    m_after = scheduler.curFrame();
}

}  // namespace peckish
