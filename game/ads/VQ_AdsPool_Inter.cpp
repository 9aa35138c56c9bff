/*
 * Requests and shows interstitials for the base pool's queues. Showing leaves the unit at the head
 * of the ready queue; AdsInterShown moves it on.
 */
#include "game/ads/VQ_AdsPool_Inter.h"

#include "engine/io/Log.h"
#include "game/ads/AdsLogText.h"
#include "game/ads/VQ_AdsSdk.h"

namespace peckish::Assets::Script::Common::Ads {

// Appends without clearing, so a second Init on the same pool would queue the units twice.
VQ_AdsPool* VQ_AdsPool_Inter::Init(const std::vector<std::string>& adsUnits, float delayTime) {
    IntervalTime = delayTime;
    engine::Log::Info("VQ_AdsSDK 初始化广告池:" + std::to_string(adsUnits.size()) +
                      " 拉取时间间隔=" + FloatText(IntervalTime));
    Pool_WaitLoad.insert(Pool_WaitLoad.end(), adsUnits.begin(), adsUnits.end());
    engine::Log::Info(std::to_string(Pool_WaitLoad.size()));
    return this;
}

void VQ_AdsPool_Inter::FetchAds() {
    if (Pool_WaitLoad.empty()) return;
    const std::string& head = Pool_WaitLoad.front();
    engine::Log::Info("VQ_AdsSDK 拉取插屏广告:" + head);
    VQ_AdsSdk::RequestInterstitialAd(head, "", "");
}

void VQ_AdsPool_Inter::ShowAds() {
    if (!Pool_Ready.empty()) {
        const std::string& head = Pool_Ready.front();
        engine::Log::Info("VQ_AdsSDK 展示插屏广告:" + head);
        VQ_AdsSdk::ShowInterstitialAd(head);
    }
    // The base only logs when nothing was ready, so after a show it adds nothing.
    VQ_AdsPool::ShowAds();
}

}  // namespace peckish::Assets::Script::Common::Ads
