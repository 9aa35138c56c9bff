#pragma once
// The ad placement constants. The banner rotation runs on 25 seconds shown and 5 hidden (GameADManager);
// the four banner constants are declared and read by no rule.

namespace peckish {

struct GameADParammeter {
    static constexpr float NoActionTime = 45.0f;  // idle interstitial after this long without a touch
    static constexpr int PassLevelADCount = 5;  // interstitial after a passed level that is a multiple of it
    static constexpr int FailLevelADCount = 1;  // interstitial after every failed level
    static constexpr float BannerShowTime = 40.0f;
    static constexpr float BannerIntervalTime = 10.0f;
    static constexpr float BannerCloseIntervalTime = 60.0f;
    static constexpr int BannerMaxCloseCount = 3;
};

}  // namespace peckish
