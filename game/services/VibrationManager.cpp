/*
 * Fetches the vibration plug-in object at start and forwards shocks to it, after checking the
 * player's setting.
 */
#include "game/services/VibrationManager.h"

#include "engine/io/Log.h"
#include "game/progress/PlayerData.h"

namespace peckish {

ENGINE_COMPONENT(VibrationManager);

void VibrationManager::IniAnroid() {
    // A failed attempt leaves this empty, so a later call tries again.
    if (jo) return;
    jc.emplace("VibratorActivity");
    engine::platform::JavaResult result =
        jc->CallStatic("getInstance", {engine::platform::JavaValue("Main")});
    if (!result.ok()) {
        // No plug-in (a desktop without Java): vibrations do nothing.
        engine::Log::Warning("VibratorActivity: " + result.error);
        return;
    }
    jo = result.object();
}

void VibrationManager::StartVibrator(int64_t time, int32_t amplitude) {
    PlayerData* data = PlayerData::Instance();
    // Without player data, vibration counts as switched on.
    if (data && data->GetVibrate() == VibrateState::VibrateOff) return;
    // Also covers a call that succeeded but returned a null Java object.
    if (!hasPlugin()) return;
    engine::platform::JavaResult result = jo->Call(
        "StartShock", {engine::platform::JavaValue::Long(time), engine::platform::JavaValue::Int(amplitude)});
    if (!result.ok()) engine::Log::Error("VibratorActivity.StartShock: " + result.error);
}

}  // namespace peckish
