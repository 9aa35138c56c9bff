#pragma once
// The interstitial pool. A shown interstitial's unit stays ready until the service reports it shown.

#include "game/ads/VQ_AdsPool.h"

namespace peckish::Assets::Script::Common::Ads {

class VQ_AdsPool_Inter : public VQ_AdsPool {
public:
    VQ_AdsPool* Init(const std::vector<std::string>& adsUnits, float delayTime) override;
    void FetchAds() override;
    void ShowAds() override;
};

}  // namespace peckish::Assets::Script::Common::Ads
