#pragma once
// Event types of the interstitial requested after a level is passed or failed, passed by name.

namespace peckish {

enum class InterstitialVideoAdType { success = 0, failed = 1 };

// "success", "failed".
const char* InterstitialVideoAdTypeName(InterstitialVideoAdType type);

}  // namespace peckish
