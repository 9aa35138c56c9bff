/*
 * Tells two skin kinds apart; zero stands for neither of them.
 */
#pragma once

#include <cstdint>

namespace peckish {

enum class SkinType : int32_t { Ball = 1, Tail = 2 };

}  // namespace peckish
