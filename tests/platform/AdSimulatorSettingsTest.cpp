/*
 * Checks how the ad simulator's settings are read from the content resource, a JSON object, a file
 * or a single key with a text value. The three loading calls and the setter return success as a
 * bool and put their explanation into the caller's error string. Most tests start from a
 * default-constructed object, so a value that differs from the default shows what the call wrote.
 * A rejected object has to leave the settings as they were, even when a valid key stands before
 * the bad one.
 */
#include "engine/platform/AdSimulatorSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/Resources.h"
#include "tests/support/TempDir.h"

namespace {

using engine::platform::AdSimulatorSettings;
using engine::platform::ConsentAnswer;

TEST(AdSimulatorSettings, TheContentFileHoldsEverySettingItNames) {
    engine::Resources::SetRoot(std::string(PECKISH_SOURCE_DIR) + "/content");
    AdSimulatorSettings s;
    // Zeroed first so that the 0.9 expected below has to come from the content file and cannot be
    // a default left in place.
    s.fillRate = 0;
    std::string error;
    ASSERT_TRUE(s.LoadResource(AdSimulatorSettings::kResourcePath, &error)) << error;
    EXPECT_EQ(s.fillRate, 0.9);
    EXPECT_EQ(s.rewardedSeconds, 15);
    EXPECT_EQ(s.consentAnswer, ConsentAnswer::Grant);
}

TEST(AdSimulatorSettings, AppliesAJsonObject) {
    AdSimulatorSettings s;
    std::string error;
    ASSERT_TRUE(s.ApplyJson(R"({"initDelaySeconds": 0, "loadLatencySeconds": 0.25, "fillRate": 0.5, "seed": 7,
        "rewardAmount": 25, "rewardLabel": "gems", "consentRequired": true, "consentAnswer": "revoke",
        "interstitialSeconds": 3, "rewardedSeconds": 30, "headless": true, "manualClose": true,
        "watchEveryVideo": true, "failNextShow": true, "withholdNextReward": true, "failNextConsentLoad": true})",
                            &error))
        << error;
    EXPECT_EQ(s.initDelaySeconds, 0);
    EXPECT_EQ(s.loadLatencySeconds, 0.25);
    EXPECT_EQ(s.fillRate, 0.5);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.rewardAmount, 25);
    EXPECT_EQ(s.rewardLabel, "gems");
    EXPECT_TRUE(s.consentRequired);
    EXPECT_EQ(s.consentAnswer, ConsentAnswer::Revoke);
    EXPECT_EQ(s.interstitialSeconds, 3);
    EXPECT_EQ(s.rewardedSeconds, 30);
    EXPECT_TRUE(s.headless && s.manualClose && s.watchEveryVideo);
    EXPECT_TRUE(s.failNextShow && s.withholdNextReward && s.failNextConsentLoad);
}

TEST(AdSimulatorSettings, ABadSettingChangesNothing) {
    struct Case {
        const char* json;
        const char* errorPart;
    };
    // Two rows put a valid fillRate of 0.2 before the bad key. Applying keys one by one as they
    // are read would leave 0.2 behind, which the comparison with the defaults is there to catch.
    const Case cases[] = {
        {R"({"fillRate": 0.2, "fillrate": 1})", "\"fillrate\": no such setting"},
        {R"({"fillRate": 1.5})", "\"fillRate\": expected a share from 0 to 1"},
        {R"({"fillRate": 0.2, "loadLatencySeconds": -1})", "\"loadLatencySeconds\": expected seconds"},
        {R"({"seed": -3})", "\"seed\""},
        {R"({"seed": 1.5})", "\"seed\""},
        {R"({"consentAnswer": "maybe"})", "\"consentAnswer\""},
        {R"({"headless": 1})", "\"headless\": expected true or false"},
        {R"({"rewardLabel": 3})", "\"rewardLabel\""},
        // Past a float's range: it would read as an infinite reward.
        {R"({"rewardAmount": 1e39})", "\"rewardAmount\": expected a number of 0 or more"},
        {R"([1, 2])", "expected a JSON object"},
        {R"({"fillRate": )", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        AdSimulatorSettings s;
        std::string error;
        // Each row gets a fresh object and error string, so neither a value nor a message from one
        // row can satisfy the next.
        EXPECT_FALSE(s.ApplyJson(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(s.fillRate, AdSimulatorSettings().fillRate) << c.json;
        EXPECT_EQ(s.loadLatencySeconds, AdSimulatorSettings().loadLatencySeconds) << c.json;
    }
}

TEST(AdSimulatorSettings, SetsOneSettingFromText) {
    AdSimulatorSettings s;
    std::string error;
    EXPECT_TRUE(s.Set("fillRate", "0.25", &error));
    // The text is taken as it stands, without JSON quotes and with its space kept.
    EXPECT_TRUE(s.Set("rewardLabel", "gold coins", &error));
    EXPECT_TRUE(s.Set("consentAnswer", "none", &error));
    EXPECT_TRUE(s.Set("manualClose", "true", &error));
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.rewardLabel, "gold coins");
    EXPECT_EQ(s.consentAnswer, ConsentAnswer::None);
    EXPECT_TRUE(s.manualClose);
    EXPECT_FALSE(s.Set("rewardedSeconds", "long", &error));
    EXPECT_NE(error.find("rewardedSeconds"), std::string::npos);
    // The 16 keys are the same number that the JSON object in AppliesAJsonObject sets, so a new
    // setting needs this count raised and belongs in that object too.
    EXPECT_EQ(AdSimulatorSettings::Keys().size(), 16u);
}

TEST(AdSimulatorSettings, LoadFileNamesTheFileInItsErrors) {
    peckish::test::TempDir dir;
    std::string path = dir.file("ads.json");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile reads it.
    std::ofstream(path) << R"({"fillRate": 2})";
    AdSimulatorSettings s;
    std::string error;
    EXPECT_FALSE(s.LoadFile(path, &error));
    // A search backwards from position 0 can match only at the start, so this requires the path to
    // be the prefix of the message.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_FALSE(s.LoadFile(dir.file("missing.json"), &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

}  // namespace
