/*
 * Keeps the queue bookkeeping shared by both pools, which override how a unit is requested and
 * shown. A unit normally circles from waiting to loading in AdsLoad, to ready in Loaded, and back
 * to waiting in Shown; LoadFail returns it to waiting early. Moves append at the end, so units
 * take turns. The queues have no lock of their own.
 */
#include "game/ads/VQ_AdsPool.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "game/ads/VQ_AdsSdk.h"

namespace peckish::Assets::Script::Common::Ads {

namespace {

bool HoldsInterstitial(const std::string& adsUnit) {
    return VQ_AdsSdk::IsInterstitialReady(adsUnit);
}
bool HoldsRewardedVideo(const std::string& adsUnit) {
    return VQ_AdsSdk::HasRewardedVideo(adsUnit);
}

}  // namespace

VQ_AdsPool* VQ_AdsPool::Init(const std::vector<std::string>& /*adsUnits*/, float /*delayTime*/) {
    return this;
}

void VQ_AdsPool::ShowAds() {
    if (Pool_Ready.empty()) engine::Log::Info("VQ_AdsSDK 绪队队列为空请求展示广告！");
}

// Judges by the queue alone, without asking the service; the interstitial pool uses this version.
bool VQ_AdsPool::IsAdsReady() {
    return !Pool_Ready.empty();
}

bool VQ_AdsPool::Contains(const std::vector<std::string>& queue, const std::string& adsUnit) {
    return std::find(queue.begin(), queue.end(), adsUnit) != queue.end();
}

void VQ_AdsPool::Remove(std::vector<std::string>& queue, const std::string& adsUnit) {
    auto it = std::find(queue.begin(), queue.end(), adsUnit);
    if (it != queue.end()) queue.erase(it);
}

// The ready queue must not be empty, since its front is read unchecked.
void VQ_AdsPool::RequeueReadyHead() {
    std::string head = Pool_Ready.front();
    engine::Log::Warning("VQ_AdsSDK 就绪广告未展示改变状态为未就绪，重新放回带加载队列：" + head);
    Pool_WaitLoad.push_back(head);
    Pool_Ready.erase(Pool_Ready.begin());
}

void VQ_AdsPool::AdsLoad() {
    if (Pool_WaitLoad.empty()) return;
    // Runs before the move because the overrides read the head of the waiting queue. With A and B
    // waiting, A is requested and moved to loading, and B is next.
    FetchAds();
    std::string head = Pool_WaitLoad.front();
    Pool_Loading.push_back(head);
    Pool_WaitLoad.erase(Pool_WaitLoad.begin());
}

void VQ_AdsPool::LoadAds(const std::string& adsUnit) {
    Loaded(adsUnit, &HoldsRewardedVideo);
}

void VQ_AdsPool::LoadIntAds(const std::string& adsUnit) {
    Loaded(adsUnit, &HoldsInterstitial);
}

// Where the unit sits decides how far the report is believed. A loading unit becomes ready at
// once, a waiting one only if the service confirms it, a ready one stays put so it is not queued
// twice, and an unknown one is added as ready.
void VQ_AdsPool::Loaded(const std::string& adsUnit, bool (*confirm)(const std::string&)) {
    if (Contains(Pool_Loading, adsUnit)) {
        engine::Log::Info("VQ_AdsSDK 广告加载成功，加入就绪队列：" + adsUnit);
        Remove(Pool_Loading, adsUnit);
        Pool_Ready.push_back(adsUnit);
    } else if (Contains(Pool_WaitLoad, adsUnit)) {
        engine::Log::Warning("VQ_AdsSDK 广告未进入加载队列（在待加载队列）但加载成功：" + adsUnit);
        if (!confirm(adsUnit)) {
            engine::Log::Info("VQ_AdsSDK 后台状态未ready但返回加载成功回调：" + adsUnit);
            // The unit stays in the waiting queue, so a later load step requests it.
            return;
        }
        Remove(Pool_WaitLoad, adsUnit);
        Pool_Ready.push_back(adsUnit);
    } else if (Contains(Pool_Ready, adsUnit)) {
        engine::Log::Info("VQ_AdsSDK 已加载队列的广告再次加载成功：" + adsUnit);
    } else {
        Pool_Ready.push_back(adsUnit);
    }
}

// A unit found in no queue is ignored, and one already waiting keeps its place.
void VQ_AdsPool::LoadFail(const std::string& adsUnit) {
    if (Contains(Pool_Loading, adsUnit)) {
        engine::Log::Info("VQ_AdsSDK 广告加载失败，重新加入等待队列：" + adsUnit);
        Pool_WaitLoad.push_back(adsUnit);
        Remove(Pool_Loading, adsUnit);
    } else if (Contains(Pool_Ready, adsUnit)) {
        engine::Log::Info("VQ_AdsSDK 广告加载失败 : 重置ready状态广告到待加载队列：" + adsUnit);
        Remove(Pool_Ready, adsUnit);
        Pool_WaitLoad.push_back(adsUnit);
    } else if (Contains(Pool_WaitLoad, adsUnit)) {
        engine::Log::Info("VQ_AdsSDK 广告加载失败 : 目前在待加载队列：" + adsUnit);
    }
}

// isFail changes only the log text: shown or failed, a ready unit goes back to waiting to be
// loaded anew.
void VQ_AdsPool::Shown(const std::string& adsUnit, bool isFail) {
    const char* result = isFail ? "失败" : "成功";
    if (!Contains(Pool_Ready, adsUnit)) {
        engine::Log::Info(std::string("VQ_AdsSDK 未在就绪队列的广告展示：") + result + adsUnit);
        return;
    }
    engine::Log::Info(std::string("VQ_AdsSDK 广告展示") + result + "，重新加入等待队列：" + adsUnit);
    Pool_WaitLoad.push_back(adsUnit);
    Remove(Pool_Ready, adsUnit);
}

void VQ_AdsPool::AdsInterShown(const std::string& adsUnit, bool isFail) {
    Shown(adsUnit, isFail);
}

void VQ_AdsPool::AdsShown(const std::string& adsUnit, bool isFail) {
    // Read before Shown, which takes the unit out of the ready queue.
    const bool wasReady = Contains(Pool_Ready, adsUnit);
    Shown(adsUnit, isFail);
    if (!wasReady) return;
    // Ready units whose video the service no longer holds go back to waiting, last first.
    for (size_t i = Pool_Ready.size(); i-- > 0;) {
        const std::string unit = Pool_Ready[i];
        if (VQ_AdsSdk::HasRewardedVideo(unit)) continue;
        engine::Log::Warning("VQ_AdsSDK 就绪广告未展示改变状态为未就绪，重新放回带加载队列：" + unit);
        Pool_WaitLoad.push_back(unit);
        Pool_Ready.erase(Pool_Ready.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace peckish::Assets::Script::Common::Ads
