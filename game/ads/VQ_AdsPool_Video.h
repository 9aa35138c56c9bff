#pragma once
// The rewarded-video pool. Before it shows or answers whether it is ready, it drops back to waiting
// every ready unit at the head whose video the service no longer holds (an expired one, say).

#include "game/ads/VQ_AdsPool.h"

namespace peckish::Assets::Script::Common::Ads {

class VQ_AdsPool_Video : public VQ_AdsPool {
public:
    VQ_AdsPool* Init(const std::vector<std::string>& adsUnits, float delayTime) override;
    void FetchAds() override;
    void ShowAds() override;
    bool IsAdsReady() override;
};

}  // namespace peckish::Assets::Script::Common::Ads
