#pragma once

#include <cstdint>

namespace peckish {

// Languages have fixed 32-bit numbers, with Default at zero.
enum class EAppLanguage : int32_t { Default = 0, Chinese = 1, English = 2, DE = 3 };

}  // namespace peckish
