#pragma once
// The canvas a screen's view lives in, bottom to top.

#include <cstdint>

namespace peckish {

enum class EUICanvas : int32_t { Bottom = 0, Middle = 1, Top = 2 };

}  // namespace peckish
