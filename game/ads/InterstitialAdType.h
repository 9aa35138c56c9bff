#pragma once
// Event types of interstitial requests that have nothing to do with a level's outcome, passed by name.

namespace peckish {

enum class InterstitialAdType { noaction = 0 };

// "noaction".
const char* InterstitialAdTypeName(InterstitialAdType type);

}  // namespace peckish
