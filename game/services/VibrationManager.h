#pragma once
// Makes the device vibrate on strong gameplay moments through the vibration plug-in behind the Java
// bridge, unless the player has switched vibration off.

#include <cstdint>
#include <optional>

#include "engine/platform/JavaClass.h"
#include "engine/platform/JavaObject.h"
#include "game/core/MonoSingleton.h"

namespace peckish {

class VibrationManager : public MonoSingleton<VibrationManager> {
public:
    void Start() override { IniAnroid(); }

    // Obtains the plug-in object once; later calls keep the one obtained first.
    void IniAnroid();
    // Nothing when the player switched vibration off or no plug-in object was obtained.
    void StartVibrator(int64_t time, int32_t amplitude);

    bool hasPlugin() const { return jo.has_value() && !jo->isNull(); }

private:
    std::optional<engine::platform::JavaClass> jc;
    std::optional<engine::platform::JavaObject> jo;
};

}  // namespace peckish
