#pragma once
// How the desktop's ad simulator behaves: timings, fill rate and its seed, the reward, consent, the
// overlays' countdowns and how headless runs close them, and one-off events armed from the start.
// Read from a JSON object (the content's "Platform/AdSimulator.json", or a file of one's own) and
// from single settings given as KEY and VALUE (the program's flags). Keys are the field names.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// What the simulated consent dialog answers when it is shown.
enum class ConsentAnswer { Grant, Revoke, None };

struct AdSimulatorSettings {
    static constexpr const char* kResourcePath = "Platform/AdSimulator";

    double initDelaySeconds = 1.0;    // from InitializeSdk to OnSdkInitializedEvent
    double loadLatencySeconds = 2.0;  // from a request (or the consent dialog's load) to its outcome
    double fillRate = 0.9;            // 0..1: the share of loads that get an ad
    uint64_t seed = 1;                // of the fill draws, one draw per load in the order loads end
    float rewardAmount = 1;
    std::string rewardLabel = "coins";
    bool consentRequired = false;  // personal data needs consent: the service asks for it after start-up
    ConsentAnswer consentAnswer = ConsentAnswer::Grant;
    double interstitialSeconds = 5;  // an interstitial's countdown
    double rewardedSeconds = 15;     // a rewarded video's length
    bool headless = false;           // no window: an overlay closes by itself when its countdown ends...
    bool manualClose = false;        // ...unless this is set; then only a close request closes it
    bool watchEveryVideo = false;    // a close during a rewarded video waits for its end (reward granted)
    // One-off events armed from the start (each can also be armed later on the simulator).
    bool failNextShow = false;         // the next interstitial or rewarded show fails
    bool withholdNextReward = false;   // the next rewarded video watched to its end sends no reward event
    bool failNextConsentLoad = false;  // the next consent dialog load fails

    // Applies the members of a JSON object. An unknown key or a bad value is an error naming the key,
    // and then nothing is changed.
    bool ApplyJson(std::string_view text, std::string* error);
    bool LoadFile(const std::string& path, std::string* error);
    // A resource under the content root ("Platform/AdSimulator").
    bool LoadResource(std::string_view path, std::string* error);
    // One setting; `text` is a JSON value or a bare word ("0.5", "true", "coins", "grant").
    bool Set(std::string_view key, std::string_view text, std::string* error);
    bool SetValue(std::string_view key, const nlohmann::json& value, std::string* error);

    static std::vector<std::string> Keys();
};

}  // namespace engine::platform
