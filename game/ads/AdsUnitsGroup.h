#pragma once
// Which identifier set the mediation manager uses: the Android or the iOS account, or the test units.

#include <optional>
#include <string_view>

namespace peckish::Assets::Script::Common::Ads {

enum class AdsUnitsGroup { Android = 0, IOS = 1, Test = 2 };

// "Android", "IOS", "Test".
const char* AdsUnitsGroupName(AdsUnitsGroup group);
// The group of that name (exact spelling), or none.
std::optional<AdsUnitsGroup> AdsUnitsGroupFromName(std::string_view name);

}  // namespace peckish::Assets::Script::Common::Ads
