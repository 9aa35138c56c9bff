// The ad configuration: the shipped file, and the errors that name the broken entry.

#include <gtest/gtest.h>

#include <set>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "game/ads/AdsConfig.h"

namespace peckish::test {
namespace {

namespace ads = peckish::Assets::Script::Common::Ads;

// 32 lowercase hexadecimal characters, so it has the form of a valid identifier.
const std::string X = "0123456789abcdef0123456789abcdef";

// Gives the four lists of a set in a fixed order so that a loop can treat them alike. The pointers
// refer into `units`, so the result must not outlive it.
std::vector<const std::vector<std::string>*> Lists(const ads::AdsUnits& units) {
    return {&units._bannerAdUnits, &units._interstitialAdUnits, &units._rewardedRichMediaAdUnits,
            &units._rewardedVideoAdUnits};
}

TEST(AdsConfig, TheShippedConfigurationHasThreeSetsOfDistinctIdentifiers) {
    // This is a plain TEST without the ad fixture, so it sets the log echo and the resource root
    // itself, and unloads the resources and turns the echo on again at the end.
    engine::Log::SetEcho(false);
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    ads::AdsConfig config;
    std::string error;
    // An ASSERT, since everything below reads the loaded values; the parser's message is printed
    // if loading fails.
    ASSERT_TRUE(config.LoadResource(ads::AdsConfig::kResourcePath, &error)) << error;
    EXPECT_EQ(config._AdsUnitsGroup, ads::AdsUnitsGroup::Android);
    EXPECT_FALSE(config.LocationAware);

    std::set<std::string> seen;
    size_t count = 0;
    for (const ads::AdsUnits* set : {&config.adsUnits_Android, &config.adsUnits_IOS, &config.adsUnits_Test}) {
        // Three of the four lists must hold something in every set. The rich media list is not
        // checked here and may be empty.
        EXPECT_FALSE(set->_bannerAdUnits.empty());
        EXPECT_FALSE(set->_interstitialAdUnits.empty());
        EXPECT_FALSE(set->_rewardedVideoAdUnits.empty());
        for (const auto* list : Lists(*set)) {
            for (const std::string& unit : *list) {
                EXPECT_TRUE(ads::AdsConfig::IsValidAdUnitId(unit)) << unit;
                // The set drops repeats while the counter does not. Units a, b, a would leave 2 in
                // `seen` against a count of 3, and the comparison after the loops would fail.
                seen.insert(unit);
                ++count;
            }
        }
    }
    EXPECT_EQ(seen.size(), count);  // no identifier twice, across the sets too
    engine::Resources::UnloadAll();
    engine::Log::SetEcho(true);
}

TEST(AdsConfig, KeysLeftOutKeepTheDefaultsAndOptionalListsMayBeEmpty) {
    ads::AdsConfig config;
    std::string error;
    // An empty list and a missing key mean different things: the three lists given as [] replace
    // the defaults with nothing, while the interstitial list, which is not mentioned, keeps its
    // default.
    ASSERT_TRUE(config.Parse(R"({"_AdsUnitsGroup": "Test", "LocationAware": true,
        "adsUnits_Test": {"_bannerAdUnits": [], "_rewardedVideoAdUnits": [], "_rewardedRichMediaAdUnits": []}})",
                             "cfg", &error))
        << error;
    EXPECT_EQ(config._AdsUnitsGroup, ads::AdsUnitsGroup::Test);
    EXPECT_TRUE(config.LocationAware);
    EXPECT_TRUE(config.adsUnits_Test._bannerAdUnits.empty());
    EXPECT_TRUE(config.adsUnits_Test._rewardedVideoAdUnits.empty());
    // Compared with a newly built AdsUnits rather than with literal values, so the defaults can
    // change without touching this test.
    EXPECT_EQ(config.adsUnits_Test._interstitialAdUnits, ads::AdsUnits()._interstitialAdUnits);
    EXPECT_EQ(config.adsUnits_IOS._bannerAdUnits, ads::AdsUnits()._bannerAdUnits);
}

TEST(AdsConfig, ABrokenEntryIsAnErrorNamingItAndChangesNothing) {
    struct Case {
        const char* text;
        std::string error;
    };
    // A message starts with the source name given to Parse, then the path to the entry with
    // zero-based list positions. In the list whose second element is 7, the path ends in "/1". A
    // repeated identifier names both places, the later one first.
    const Case cases[] = {
        {"{", "cfg: not valid JSON"},
        {"[]", "cfg: expected a JSON object"},
        {R"({"_AdsUnitsGroup": "Web"})", R"(cfg: _AdsUnitsGroup: expected "Android", "IOS" or "Test")"},
        {R"({"_AdsUnitsGroup": 2})", R"(cfg: _AdsUnitsGroup: expected "Android", "IOS" or "Test")"},
        {R"({"LocationAware": 1})", "cfg: LocationAware: expected true or false"},
        {R"({"adsUnit_Android": {}})", "cfg: adsUnit_Android: unknown key"},
        {R"({"adsUnits_IOS": []})", "cfg: adsUnits_IOS: expected an object with the ad unit lists"},
        {R"({"adsUnits_IOS": {"_bannerAdUnit": []}})", "cfg: adsUnits_IOS/_bannerAdUnit: unknown key"},
        {R"({"adsUnits_IOS": {"_interstitialAdUnits": []}})",
         "cfg: adsUnits_IOS/_interstitialAdUnits: the list is empty; a set needs an interstitial ad unit"},
        {R"({"adsUnits_Test": {"_bannerAdUnits": "0123456789abcdef0123456789abcdef"}})",
         "cfg: adsUnits_Test/_bannerAdUnits: expected a list of ad unit identifiers"},
        {R"({"adsUnits_Test": {"_bannerAdUnits": ["0123456789abcdef0123456789abcdef", 7]}})",
         "cfg: adsUnits_Test/_bannerAdUnits/1: expected an ad unit identifier (a string)"},
        {R"({"adsUnits_Test": {"_rewardedVideoAdUnits": ["0123456789ABCDEF0123456789ABCDEF"]}})",
         R"(cfg: adsUnits_Test/_rewardedVideoAdUnits/0: "0123456789ABCDEF0123456789ABCDEF" is not an ad unit identifier (32 lowercase hexadecimal characters))"},
        {R"({"adsUnits_Test": {"_rewardedVideoAdUnits": ["0123456789abcdef"]}})",
         R"(cfg: adsUnits_Test/_rewardedVideoAdUnits/0: "0123456789abcdef" is not an ad unit identifier (32 lowercase hexadecimal characters))"},
        {R"({"adsUnits_Android": {"_bannerAdUnits": ["0123456789abcdef0123456789abcdef"],
             "_rewardedVideoAdUnits": ["0123456789abcdef0123456789abcdef"]}})",
         R"(cfg: adsUnits_Android/_rewardedVideoAdUnits/0: "0123456789abcdef0123456789abcdef" repeats adsUnits_Android/_bannerAdUnits/0; each ad unit identifier may appear once)"},
        {R"({"adsUnits_Android": {"_interstitialAdUnits": ["0123456789abcdef0123456789abcdef",
             "0123456789abcdef0123456789abcdef"]}})",
         R"(cfg: adsUnits_Android/_interstitialAdUnits/1: "0123456789abcdef0123456789abcdef" repeats adsUnits_Android/_interstitialAdUnits/0; each ad unit identifier may appear once)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new configuration for each case, so that nothing one text leaves behind can affect the
        // next.
        ads::AdsConfig config;
        // A known value put in before parsing. Finding it again after the failure shows that the
        // rejected text did not replace it.
        config.adsUnits_Android._bannerAdUnits = {X};
        std::string error;
        EXPECT_FALSE(config.Parse(c.text, "cfg", &error));
        // The whole message is compared, so a change of wording, quoting or path format in the
        // parser has to be repeated in the table.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(config.adsUnits_Android._bannerAdUnits, std::vector<std::string>{X});
    }
}

}  // namespace
}  // namespace peckish::test
