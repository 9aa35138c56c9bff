// The ad unit pools on the ad simulator: the three queues, every transition of a unit, the load step,
// shows, and the readiness query that drops units the service no longer holds.

#include <gtest/gtest.h>

#include "game/ads/VQ_AdsPool_Inter.h"
#include "game/ads/VQ_AdsPool_Video.h"
#include "tests/game/AdsFixture.h"

namespace peckish::test {
namespace {

using engine::LogType;
using engine::platform::AdFormat;
using Logs = std::vector<std::pair<LogType, std::string>>;

// Drives the pools directly, with the test itself making the reports the service would make, and
// compares queue contents, simulator calls and log lines. A unit goes from waiting to loading by a
// load step, to ready by a load report, and back to waiting after a show, a failure or the loss of
// its ad. Put and Find set and read that position. SetUp makes the simulator hold ads for A alone,
// so using A or B chooses the answer a pool gets when it asks the service.
const std::string A = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";  // the service holds an ad of each format for it
const std::string B = "f9e8d7c6b5a4039281706f5e4d3c2b1a";  // the service holds nothing for it
const std::string C = "00112233445566778899aabbccddeeff";  // the service holds nothing for it

// A unit's place in a pool; None means that it is in none of the three queues.
enum class Where { None, Wait, Loading, Ready };

// Counts in all three queues instead of stopping at the first hit, so a unit listed twice, even
// within one queue, fails the check. A place is still returned then, with Wait before Loading
// before Ready.
Where Find(const ads::VQ_AdsPool& pool, const std::string& unit) {
    auto count = [&](const std::vector<std::string>& q) { return std::count(q.begin(), q.end(), unit); };
    const long w = count(pool.Pool_WaitLoad), l = count(pool.Pool_Loading), r = count(pool.Pool_Ready);
    EXPECT_LE(w + l + r, 1) << unit << " sits in more than one place";
    return w ? Where::Wait : l ? Where::Loading : r ? Where::Ready : Where::None;
}

// Writes to the queue directly, without Init or a load step, so a test can begin from a chosen
// state. None leaves the pool as it is.
void Put(ads::VQ_AdsPool& pool, const std::string& unit, Where where) {
    if (where == Where::Wait) pool.Pool_WaitLoad.push_back(unit);
    if (where == Where::Loading) pool.Pool_Loading.push_back(unit);
    if (where == Where::Ready) pool.Pool_Ready.push_back(unit);
}

class AdsPoolTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Install();
        sim().InitializeSdk({A, engine::platform::AdLogLevel::Debug, {}});
        sim().PrepareInterstitials({A, B, C});
        sim().PrepareRewardedVideos({A, B, C});
        ASSERT_TRUE(RunUntil([&] { return sim().IsSdkInitialized(); }));
        Hold(AdFormat::RewardedVideo, A);
        Hold(AdFormat::Interstitial, A);
        // Cleared last, because the requests made by Hold would otherwise appear in Calls and
        // upset the tests that expect exact lists.
        sim().ClearCalls();
        logs.clear();
    }
    // Makes the request on the simulator and not through a pool, so the service can hold an ad for
    // a unit that a pool still lists as waiting or does not list.
    void Hold(AdFormat format, const std::string& unit) {
        if (format == AdFormat::Interstitial) {
            sim().RequestInterstitialAd(unit, "", "");
            ASSERT_TRUE(RunUntil([&] { return sim().IsInterstitialReady(unit); }));
        } else {
            sim().RequestRewardedVideo(unit);
            ASSERT_TRUE(RunUntil([&] { return sim().HasRewardedVideo(unit); }));
        }
    }
    // The entries from index `from` on, with their types. `from` is a size taken earlier and must
    // not exceed the present one; when equal, the result is empty.
    Logs NewLogs(size_t from) const { return Logs(logs.begin() + static_cast<long>(from), logs.end()); }
};

TEST_F(AdsPoolTest, InitQueuesTheUnitsInOrderAndLogsThePool) {
    ads::VQ_AdsPool_Inter inter;
    EXPECT_EQ(inter.Init({A, B}, 5), &inter);
    ads::VQ_AdsPool_Video video;
    EXPECT_EQ(video.Init({B, C, A}, 2.5f), &video);
    ads::VQ_AdsPool base;
    EXPECT_EQ(base.Init({A}, 5), &base);

    EXPECT_EQ(inter.Pool_WaitLoad, (std::vector<std::string>{A, B}));
    EXPECT_EQ(video.Pool_WaitLoad, (std::vector<std::string>{B, C, A}));
    // The base Init takes neither argument: the queue stays empty, and the interval checked below
    // is 15 although 5 was passed.
    EXPECT_TRUE(base.Pool_WaitLoad.empty());
    EXPECT_EQ(inter.IntervalTime, 5);
    EXPECT_EQ(base.IntervalTime, 15);
    // The interstitial pool logs its count a second time on a line of its own, the video pool does
    // not, and the base logs nothing.
    EXPECT_EQ(logs, (Logs{{LogType::Log, "VQ_AdsSDK 初始化广告池:2 拉取时间间隔=5"},
                          {LogType::Log, "2"},
                          {LogType::Log, "VQ_AdsSDK 初始化广告池:3  拉取时间间隔=2.5"}}));
}

TEST_F(AdsPoolTest, ALoadStepRequestsTheHeadOnceUntilItWaitsAgain) {
    ads::VQ_AdsPool_Inter inter;
    inter.Init({B}, 5);
    inter.AdsLoad();
    // The first step moved B to the loading queue, so this one finds nothing waiting and makes no
    // request.
    inter.AdsLoad();
    EXPECT_EQ(Calls("RequestInterstitialAd"), std::vector<std::string>{B});
    EXPECT_EQ(Find(inter, B), Where::Loading);
    EXPECT_TRUE(Logged("VQ_AdsSDK 拉取插屏广告:" + B));

    // A failed load puts it back; every later step that finds it at the head asks again.
    inter.LoadFail(B);
    inter.AdsLoad();
    inter.LoadFail(B);
    inter.AdsLoad();
    // The list covers the whole test so far: one request from the first two steps and one after
    // each of the two failures.
    EXPECT_EQ(Calls("RequestInterstitialAd"), (std::vector<std::string>{B, B, B}));

    ads::VQ_AdsPool_Video video;
    video.Init({C, B}, 5);
    video.AdsLoad();
    EXPECT_EQ(Calls("RequestRewardedVideo"), std::vector<std::string>{C});
    // One step takes one unit: C, first in the order given to Init, is requested while B keeps
    // waiting.
    EXPECT_EQ(Find(video, B), Where::Wait);
    EXPECT_TRUE(Logged("VQ_AdsSDK 拉取视频广告:" + C));
}

TEST_F(AdsPoolTest, ReportsMoveAUnitBetweenTheQueues) {
    enum class Report { LoadedVideo, LoadedInter, Failed, VideoClosed, VideoFailedToPlay, InterShown };
    struct Case {
        const char* name;
        Where from;
        Report report;
        // A reference, so it must name a string that outlives the table, as the constants above
        // do.
        const std::string& unit;
        Where to;
        Logs expected;  // "%" stands for the unit
    };
    // For a waiting unit, a load report is checked against the service: A is held and becomes
    // ready, B is not and keeps waiting. For a loading unit the report is enough, so B becomes
    // ready although the service holds nothing. An unknown unit is taken in as ready when loaded
    // but ignored when failed.
    const Case cases[] = {
        {"loading, loaded",
         Where::Loading,
         Report::LoadedVideo,
         B,
         Where::Ready,
         {{LogType::Log, "VQ_AdsSDK 广告加载成功，加入就绪队列：%"}}},
        {"waiting, video loaded and held",
         Where::Wait,
         Report::LoadedVideo,
         A,
         Where::Ready,
         {{LogType::Warning, "VQ_AdsSDK 广告未进入加载队列（在待加载队列）但加载成功：%"}}},
        {"waiting, video loaded, not held",
         Where::Wait,
         Report::LoadedVideo,
         B,
         Where::Wait,
         {{LogType::Warning, "VQ_AdsSDK 广告未进入加载队列（在待加载队列）但加载成功：%"},
          {LogType::Log, "VQ_AdsSDK 后台状态未ready但返回加载成功回调：%"}}},
        {"waiting, interstitial loaded and ready",
         Where::Wait,
         Report::LoadedInter,
         A,
         Where::Ready,
         {{LogType::Warning, "VQ_AdsSDK 广告未进入加载队列（在待加载队列）但加载成功：%"}}},
        {"waiting, interstitial loaded, not ready",
         Where::Wait,
         Report::LoadedInter,
         B,
         Where::Wait,
         {{LogType::Warning, "VQ_AdsSDK 广告未进入加载队列（在待加载队列）但加载成功：%"},
          {LogType::Log, "VQ_AdsSDK 后台状态未ready但返回加载成功回调：%"}}},
        {"ready, loaded again",
         Where::Ready,
         Report::LoadedVideo,
         B,
         Where::Ready,
         {{LogType::Log, "VQ_AdsSDK 已加载队列的广告再次加载成功：%"}}},
        {"unknown, loaded", Where::None, Report::LoadedInter, B, Where::Ready, {}},
        {"loading, failed",
         Where::Loading,
         Report::Failed,
         B,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 广告加载失败，重新加入等待队列：%"}}},
        {"ready, failed",
         Where::Ready,
         Report::Failed,
         A,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 广告加载失败 : 重置ready状态广告到待加载队列：%"}}},
        {"waiting, failed",
         Where::Wait,
         Report::Failed,
         B,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 广告加载失败 : 目前在待加载队列：%"}}},
        {"unknown, failed", Where::None, Report::Failed, B, Where::None, {}},
        {"ready, video closed",
         Where::Ready,
         Report::VideoClosed,
         A,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 广告展示成功，重新加入等待队列：%"}}},
        {"ready, video failed to play",
         Where::Ready,
         Report::VideoFailedToPlay,
         A,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 广告展示失败，重新加入等待队列：%"}}},
        {"ready, interstitial shown",
         Where::Ready,
         Report::InterShown,
         A,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 广告展示成功，重新加入等待队列：%"}}},
        {"waiting, video closed",
         Where::Wait,
         Report::VideoClosed,
         A,
         Where::Wait,
         {{LogType::Log, "VQ_AdsSDK 未在就绪队列的广告展示：成功%"}}},
        {"loading, video failed to play",
         Where::Loading,
         Report::VideoFailedToPlay,
         A,
         Where::Loading,
         {{LogType::Log, "VQ_AdsSDK 未在就绪队列的广告展示：失败%"}}},
        {"unknown, interstitial shown",
         Where::None,
         Report::InterShown,
         A,
         Where::None,
         {{LogType::Log, "VQ_AdsSDK 未在就绪队列的广告展示：成功%"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pool for each row, so no state carries over. The video pool accepts the
        // interstitial reports as well, which lets one type serve the whole table.
        ads::VQ_AdsPool_Video pool;
        Put(pool, c.unit, c.from);
        const size_t before = logs.size();
        switch (c.report) {
            case Report::LoadedVideo:
                pool.LoadAds(c.unit);
                break;
            case Report::LoadedInter:
                pool.LoadIntAds(c.unit);
                break;
            case Report::Failed:
                pool.LoadFail(c.unit);
                break;
            case Report::VideoClosed:
                // The flag tells whether the show failed. It changes the log text but not the
                // destination: a ready unit goes back to waiting either way.
                pool.AdsShown(c.unit, false);
                break;
            case Report::VideoFailedToPlay:
                pool.AdsShown(c.unit, true);
                break;
            case Report::InterShown:
                pool.AdsInterShown(c.unit, false);
                break;
        }
        EXPECT_EQ(Find(pool, c.unit), c.to);
        Logs expected = c.expected;
        // Works on a copy, as the table is const. Each expected text needs a "%": without one,
        // find gives npos and replace throws.
        for (auto& [type, text] : expected)
            text.replace(text.find('%'), 1, c.unit);
        EXPECT_EQ(NewLogs(before), expected);
        // A report moves units between queues but asks nothing of the service; a unit put back is
        // requested by a later load step.
        EXPECT_TRUE(sim().calls().empty());
    }
}

TEST_F(AdsPoolTest, AClosedVideoSendsBackEveryReadyUnitTheServiceNoLongerHolds) {
    ads::VQ_AdsPool_Video pool;
    pool.Pool_Ready = {A, B, C};
    // The closed unit goes back first, even though the simulator still holds an ad for A. That
    // leaves {B, C}, neither of them held, and the sweep from the end appends C and then B, giving
    // {A, C, B}.
    pool.AdsShown(A, false);
    // Walked from the last entry to the first.
    EXPECT_EQ(pool.Pool_WaitLoad, (std::vector<std::string>{A, C, B}));
    EXPECT_TRUE(pool.Pool_Ready.empty());
    EXPECT_EQ(CountLogged("VQ_AdsSDK 就绪广告未展示改变状态为未就绪，重新放回带加载队列：" + C), 1u);
    EXPECT_EQ(CountLogged("VQ_AdsSDK 就绪广告未展示改变状态为未就绪，重新放回带加载队列：" + B), 1u);
}

TEST_F(AdsPoolTest, AnInterstitialStaysReadyUntilItIsReportedShown) {
    ads::VQ_AdsPool_Inter pool;
    // Showing from an empty pool logs a message and returns without a call to the service.
    pool.ShowAds();
    EXPECT_TRUE(Logged("VQ_AdsSDK 绪队队列为空请求展示广告！"));
    EXPECT_FALSE(pool.IsAdsReady());

    pool.Pool_Ready = {A, B};
    pool.ShowAds();
    pool.ShowAds();
    // ShowAds leaves the unit at the head of the ready queue, so a second show before the report
    // asks for A again.
    EXPECT_EQ(Calls("ShowInterstitialAd"), (std::vector<std::string>{A, A}));
    EXPECT_EQ(CountLogged("VQ_AdsSDK 展示插屏广告:" + A), 2u);
    EXPECT_EQ(Find(pool, A), Where::Ready);
    pool.AdsInterShown(A, false);
    // B stays although the service holds nothing for it: this report takes out the named unit and
    // does not sweep the rest, as the report of a closed video does.
    EXPECT_EQ(pool.Pool_Ready, std::vector<std::string>{B});
}

TEST_F(AdsPoolTest, AnExpiredVideoIsDroppedByTheNextReadinessQuery) {
    // SetUp readied A alone, and C needs an ad as well, so that one unit still counts after A
    // expires.
    Hold(AdFormat::RewardedVideo, C);
    ads::VQ_AdsPool_Video pool;
    pool.Pool_Ready = {A, C};
    ASSERT_TRUE(sim().Expire(AdFormat::RewardedVideo, A));
    // The query also changes the pool: it moves A to the waiting queue and answers true because of
    // C.
    EXPECT_TRUE(pool.IsAdsReady());
    EXPECT_EQ(pool.Pool_WaitLoad, std::vector<std::string>{A});
    EXPECT_EQ(logs.back(), (std::pair{LogType::Warning,
                                      "VQ_AdsSDK 就绪广告未展示改变状态为未就绪，重新放回带加载队列：" + A}));

    ASSERT_TRUE(sim().Expire(AdFormat::RewardedVideo, C));
    // With C gone too, the answer is false, and C joins the waiting queue behind A.
    EXPECT_FALSE(pool.IsAdsReady());
    EXPECT_EQ(pool.Pool_WaitLoad, (std::vector<std::string>{A, C}));
    EXPECT_TRUE(pool.Pool_Ready.empty());
}

TEST_F(AdsPoolTest, AVideoShowSkipsUnitsTheServiceNoLongerHolds) {
    ads::VQ_AdsPool_Video pool;
    pool.Pool_Ready = {B, A};
    // B comes first but is not held, so it is logged as False and sent back to waiting, and the
    // same call goes on to A.
    pool.ShowAds();
    EXPECT_EQ(LogsFrom(0), (std::vector<std::string>{"VQ_AdsSDK 展示视频广告:" + B + "状态：False",
                                                     "VQ_AdsSDK 展示视频广告:" + A + "状态：True"}));
    EXPECT_EQ(Calls("ShowRewardedVideo"), std::vector<std::string>{A});
    EXPECT_EQ(pool.Pool_WaitLoad, std::vector<std::string>{B});
    EXPECT_EQ(pool.Pool_Ready, std::vector<std::string>{A});  // until the close or failure report

    logs.clear();
    ads::VQ_AdsPool_Video stale;
    stale.Pool_Ready = {C};
    stale.ShowAds();
    // Once its one stale unit is dropped, the pool ends with the same message as a pool that was
    // empty from the start.
    EXPECT_EQ(LogsFrom(0), (std::vector<std::string>{"VQ_AdsSDK 展示视频广告:" + C + "状态：False",
                                                     "VQ_AdsSDK 绪队队列为空请求展示广告！"}));
    // The logs were cleared but the calls were not, so A is the earlier show and C led to no call.
    EXPECT_EQ(Calls("ShowRewardedVideo"), std::vector<std::string>{A});
}

}  // namespace
}  // namespace peckish::test
