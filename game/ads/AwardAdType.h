#pragma once
// Reward types of rewarded videos, passed by name: "free" grants free coins, "cut" continues a failed
// level.

namespace peckish {

enum class AwardAdType { free = 0, cut = 1 };

// "free", "cut".
const char* AwardAdTypeName(AwardAdType type);

}  // namespace peckish
