#pragma once

#include <cstdint>

namespace peckish {

// Stored under "Vibrate": 0 on, 1 off.
enum class VibrateState : int32_t { VibrateOn = 0, VibrateOff = 1 };

}  // namespace peckish
