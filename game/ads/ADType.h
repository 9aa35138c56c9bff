#pragma once
// The kinds of ad the mediation manager knows.

namespace peckish::Assets::Script::Common::Ads {

enum class ADType { Interstitial = 0, Incentivized = 1, Banner = 2, Native = 3 };

const char* ADTypeName(ADType type);

}  // namespace peckish::Assets::Script::Common::Ads
