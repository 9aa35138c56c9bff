#include "game/ui/ScreenPreviewTicker.h"

#include "engine/scene/Reflect.h"
#include "game/services/Scheduler.h"

namespace peckish {

ENGINE_COMPONENT(ScreenPreviewTicker);

void ScreenPreviewTicker::Update() {
    Scheduler::Instance().Update();
}

}  // namespace peckish
