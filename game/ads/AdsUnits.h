#pragma once
// One identifier set of the ad mediation account: the ad units of each format. Every identifier is 32
// lowercase hexadecimal characters and appears once across the lists of a set.

#include <string>
#include <vector>

namespace peckish::Assets::Script::Common::Ads {

struct AdsUnits {
    std::vector<std::string> _bannerAdUnits{"fa8a9c742fd20256e5a578a2a49f14c3"};
    std::vector<std::string> _interstitialAdUnits{"e59dd4010b6f29522b3b62c7e6354484"};
    std::vector<std::string> _rewardedRichMediaAdUnits;
    std::vector<std::string> _rewardedVideoAdUnits{"2860b7b6dbfa7160d1e5d26ec51be93b"};

    template <class V>
    void Fields(V& v) {
        v("_bannerAdUnits", _bannerAdUnits);
        v("_interstitialAdUnits", _interstitialAdUnits);
        v("_rewardedRichMediaAdUnits", _rewardedRichMediaAdUnits);
        v("_rewardedVideoAdUnits", _rewardedVideoAdUnits);
    }
};

}  // namespace peckish::Assets::Script::Common::Ads
