// Fuzz target of the stored and shipped JSON formats not read elsewhere. The first byte picks the
// reader ('0' to '3'), the rest is its text:
//   0  the preference store's seed (what --prefs reads)
//   1  a level's stored record ("level<N>") and the stored map of level records, through the JSON
//      utility
//   2  the ad configuration ("Ads/AdConfig")
//   3  the ad simulator's settings ("Platform/AdSimulator", or a file of one's own)
// Every reader either refuses the text with a reason and leaves its target as it was, or reads
// values that hold what the text said (and, for the records, write back to a text reading the same).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "engine/io/JsonUtility.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/platform/AdSimulatorSettings.h"
#include "game/ads/AdsConfig.h"
#include "game/progress/PlayerData.h"

namespace {

using peckish::Assets::Script::Common::Ads::AdsConfig;
using peckish::Assets::Script::Common::Ads::AdsUnits;

void PreferenceSeed(const std::string& text) {
    engine::PreferenceStore store;
    store.SetString("kept", "before");
    std::string error;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!store.SeedFromJson(text, &error)) {
        if (error.empty() || store.GetString("kept") != "before") std::abort();
        if (json.is_object()) {
            for (auto it = json.begin(); it != json.end(); ++it)
                if (it.key() != "kept" && store.HasKey(it.key())) std::abort();
        }
        return;
    }
    // Only a flat object of numbers and strings seeds; each key reads as its last value.
    if (!json.is_object()) std::abort();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const nlohmann::json& v = *it;
        const std::string& key = it.key();
        if (!store.HasKey(key)) std::abort();
        if (v.is_string()) {
            if (store.GetString(key) != v.get<std::string>()) std::abort();
        } else if (v.is_number_float()) {
            if (store.GetFloat(key) != static_cast<float>(v.get<double>())) std::abort();
        } else if (v.is_number()) {
            if (store.GetInt(key) != v.get<int64_t>()) std::abort();
        } else {
            std::abort();
        }
    }
}

void LevelRecords(const std::string& text) {
    using LevelData = peckish::PlayerData::LevelData;
    LevelData record;
    record.BestScore = 7;
    const std::string before = engine::JsonUtility::ToJson(record);
    std::string error;
    if (!engine::JsonUtility::FromJsonOverwrite(text, record, &error)) {
        if (error.empty() || engine::JsonUtility::ToJson(record) != before) std::abort();
    } else {
        const std::string written = engine::JsonUtility::ToJson(record);
        std::optional<LevelData> again = engine::JsonUtility::FromJson<LevelData>(written, &error);
        if (!again || engine::JsonUtility::ToJson(*again) != written) std::abort();
    }
    // The stored map of records has no members of its own: any object reads, and writes as "{}".
    auto map = engine::JsonUtility::FromJson<peckish::OrderedMap<int, LevelData>>(text, &error);
    if (map && engine::JsonUtility::ToJson(*map) != "{}") std::abort();
}

std::string Describe(const AdsConfig& config) {
    return std::to_string(static_cast<int>(config._AdsUnitsGroup)) + (config.LocationAware ? "+" : "-") +
           engine::JsonUtility::ToJson(config.adsUnits_Android) +
           engine::JsonUtility::ToJson(config.adsUnits_IOS) +
           engine::JsonUtility::ToJson(config.adsUnits_Test);
}

void CheckUnits(const AdsUnits& units) {
    if (units._interstitialAdUnits.empty()) std::abort();
    std::vector<std::string> all;
    for (const auto* list : {&units._bannerAdUnits, &units._interstitialAdUnits,
                             &units._rewardedRichMediaAdUnits, &units._rewardedVideoAdUnits})
        all.insert(all.end(), list->begin(), list->end());
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end()) std::abort();
    for (const std::string& id : all)
        if (!AdsConfig::IsValidAdUnitId(id)) std::abort();
}

void AdConfiguration(const std::string& text) {
    AdsConfig config;
    const std::string before = Describe(config);
    std::string error;
    if (!config.Parse(text, "Ads/AdConfig.json", &error)) {
        if (error.rfind("Ads/AdConfig.json", 0) != 0 || Describe(config) != before) std::abort();
        return;
    }
    CheckUnits(config.adsUnits_Android);
    CheckUnits(config.adsUnits_IOS);
    CheckUnits(config.adsUnits_Test);
}

auto Tie(const engine::platform::AdSimulatorSettings& s) {
    return std::tie(s.initDelaySeconds, s.loadLatencySeconds, s.fillRate, s.seed, s.rewardAmount,
                    s.rewardLabel, s.consentRequired, s.consentAnswer, s.interstitialSeconds,
                    s.rewardedSeconds, s.headless, s.manualClose, s.watchEveryVideo, s.failNextShow,
                    s.withholdNextReward, s.failNextConsentLoad);
}

void SimulatorSettings(const std::string& text) {
    engine::platform::AdSimulatorSettings settings;
    const engine::platform::AdSimulatorSettings before = settings;
    std::string error;
    if (!settings.ApplyJson(text, &error)) {
        if (error.empty() || Tie(settings) != Tie(before)) std::abort();
        return;
    }
    // Shares within 0 to 1; times and the reward finite and not negative.
    if (!(settings.fillRate >= 0 && settings.fillRate <= 1)) std::abort();
    for (double amount :
         {settings.initDelaySeconds, settings.loadLatencySeconds, settings.interstitialSeconds,
          settings.rewardedSeconds, static_cast<double>(settings.rewardAmount)})
        if (!std::isfinite(amount) || amount < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            PreferenceSeed(text);
            break;
        case 1:
            LevelRecords(text);
            break;
        case 2:
            AdConfiguration(text);
            break;
        default:
            SimulatorSettings(text);
            break;
    }
    return 0;
}
