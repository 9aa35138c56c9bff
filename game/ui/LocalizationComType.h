#pragma once

#include <cstdint>

namespace peckish {

// Which widget on its object a LocalizationLanguage localises.
enum class LocalizationComType : int32_t { Text = 0, UIText = 1, Image = 2 };

}  // namespace peckish
