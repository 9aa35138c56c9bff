#pragma once
// The ad configuration, shipped as content ("Ads/AdConfig"): the three identifier sets, the group in
// use and the location switch. A JSON object with the keys
//
//     "_AdsUnitsGroup": "Android" | "IOS" | "Test"
//     "LocationAware": true | false
//     "adsUnits_Android", "adsUnits_IOS", "adsUnits_Test": {"_bannerAdUnits": [...],
//         "_interstitialAdUnits": [...], "_rewardedRichMediaAdUnits": [...], "_rewardedVideoAdUnits": [...]}
//
// A key left out keeps its default (a set's lists start with the record defaults). An unknown key, a
// value of the wrong type, an identifier that is not 32 lowercase hexadecimal characters, an identifier
// repeated within a set, or a set without an interstitial unit (the service is initialised with one) is
// an error naming the entry. Banner, rich-media and rewarded-video lists may be empty.

#include <string>
#include <string_view>

#include "game/ads/AdsUnits.h"
#include "game/ads/AdsUnitsGroup.h"

namespace peckish::Assets::Script::Common::Ads {

struct AdsConfig {
    static constexpr const char* kResourcePath = "Ads/AdConfig";

    AdsUnitsGroup _AdsUnitsGroup = AdsUnitsGroup::Android;
    bool LocationAware = false;
    AdsUnits adsUnits_Android;
    AdsUnits adsUnits_IOS;
    AdsUnits adsUnits_Test;

    // Reads the JSON text; `source` starts every error message. On an error nothing is changed.
    bool Parse(std::string_view text, std::string_view source, std::string* error);
    // Reads a resource under the content root (a bytes asset).
    bool LoadResource(std::string_view path, std::string* error);

    static bool IsValidAdUnitId(std::string_view adUnitId);
};

}  // namespace peckish::Assets::Script::Common::Ads
