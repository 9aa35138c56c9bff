/*
 * Requests and shows rewarded videos, checking each ready head with the service because a queued
 * unit may have lost its video.
 */
#include "game/ads/VQ_AdsPool_Video.h"

#include "engine/io/Log.h"
#include "game/ads/AdsLogText.h"
#include "game/ads/VQ_AdsSdk.h"

namespace peckish::Assets::Script::Common::Ads {

VQ_AdsPool* VQ_AdsPool_Video::Init(const std::vector<std::string>& adsUnits, float delayTime) {
    IntervalTime = delayTime;
    engine::Log::Info("VQ_AdsSDK 初始化广告池:" + std::to_string(adsUnits.size()) +
                      "  拉取时间间隔=" + FloatText(IntervalTime));
    Pool_WaitLoad.insert(Pool_WaitLoad.end(), adsUnits.begin(), adsUnits.end());
    return this;
}

void VQ_AdsPool_Video::FetchAds() {
    if (Pool_WaitLoad.empty()) return;
    const std::string& head = Pool_WaitLoad.front();
    engine::Log::Info("VQ_AdsSDK 拉取视频广告:" + head);
    VQ_AdsSdk::RequestRewardedVideo(head);
}

void VQ_AdsPool_Video::ShowAds() {
    // Each pass shows a video or shortens the queue, so the loop ends. With A and B ready and only
    // B held, A returns to waiting and B is shown, staying ready until AdsShown.
    while (!Pool_Ready.empty()) {
        const std::string head = Pool_Ready.front();
        const bool held = VQ_AdsSdk::HasRewardedVideo(head);
        engine::Log::Info("VQ_AdsSDK 展示视频广告:" + head + "状态：" + BoolText(held));
        if (held) {
            VQ_AdsSdk::ShowRewardedVideo(head);
            break;
        }
        Pool_WaitLoad.push_back(head);
        Pool_Ready.erase(Pool_Ready.begin());
    }
    VQ_AdsPool::ShowAds();
}

// Stops at the first held head, so units behind it are not checked.
bool VQ_AdsPool_Video::IsAdsReady() {
    while (!Pool_Ready.empty()) {
        if (VQ_AdsSdk::HasRewardedVideo(Pool_Ready.front())) return true;
        RequeueReadyHead();
    }
    return false;
}

}  // namespace peckish::Assets::Script::Common::Ads
