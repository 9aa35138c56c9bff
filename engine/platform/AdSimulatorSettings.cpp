/*
 * Sets the simulator's options by name, from one value, a JSON object, a file or a resource. All
 * of these end in SetValue, which looks the name up in a table and runs the setter found there;
 * the setter checks the value and writes the field, or says what it expected. Error texts grow on
 * the way out: SetValue adds the setting's name, and the two loaders add the path. A refused value
 * changes nothing, and ApplyJson keeps to that for a whole object.
 */
#include "engine/platform/AdSimulatorSettings.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "engine/io/Resources.h"

namespace engine::platform {

namespace {

using Setter = std::function<bool(AdSimulatorSettings&, const nlohmann::json&, std::string*)>;

// Pairs a setting's name with the function that checks and stores its value.
struct Key {
    const char* name;
    Setter set;
};

// Returns false so that callers can write the text and leave in one statement. `error` may be
// null.
bool Fail(std::string* error, std::string_view key, const std::string& what) {
    if (error) *error = "ad simulator setting \"" + std::string(key) + "\": " + what;
    return false;
}

// Takes a pointer to a member, so one check serves every duration. Zero is accepted; negative and
// non-finite numbers are not.
Setter Seconds(double AdSimulatorSettings::*field) {
    return [field](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
            if (error) *error = "expected seconds, a number of 0 or more";
            return false;
        }
        s.*field = v.get<double>();
        return true;
    };
}

// Strict about the type: the number 1 and the string "true" are refused. The bare text true given
// to Set works, as it parses to a boolean.
Setter Flag(bool AdSimulatorSettings::*field) {
    return [field](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
        if (!v.is_boolean()) {
            if (error) *error = "expected true or false";
            return false;
        }
        s.*field = v.get<bool>();
        return true;
    };
}

// Built once, at the first call. Its order is the order of Keys() and of the list in the
// unknown-name error, and a field without an entry here cannot be set by name.
const std::vector<Key>& AllKeys() {
    static const std::vector<Key> keys = {
        {"initDelaySeconds", Seconds(&AdSimulatorSettings::initDelaySeconds)},
        {"loadLatencySeconds", Seconds(&AdSimulatorSettings::loadLatencySeconds)},
        {"fillRate",
         [](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
             // Written as a negated range so that NaN, which fails every comparison, is refused
             // too.
             if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) {
                 if (error) *error = "expected a share from 0 to 1";
                 return false;
             }
             s.fillRate = v.get<double>();
             return true;
         }},
        {"seed",
         [](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
             // A parsed 7 counts as unsigned; -1 and 7.0 do not and are refused.
             if (!v.is_number_unsigned()) {
                 if (error) *error = "expected a whole number of 0 or more";
                 return false;
             }
             s.seed = v.get<uint64_t>();
             return true;
         }},
        {"rewardAmount",
         [](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
             // The amount is a float: a number past its range would read as an infinity.
             if (!v.is_number() ||
                 !(v.get<double>() >= 0 && v.get<double>() <= std::numeric_limits<float>::max())) {
                 if (error) *error = "expected a number of 0 or more, up to a float's range";
                 return false;
             }
             s.rewardAmount = v.get<float>();
             return true;
         }},
        {"rewardLabel",
         [](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
             if (!v.is_string()) {
                 if (error) *error = "expected a text";
                 return false;
             }
             s.rewardLabel = v.get<std::string>();
             return true;
         }},
        {"consentRequired", Flag(&AdSimulatorSettings::consentRequired)},
        {"consentAnswer",
         [](AdSimulatorSettings& s, const nlohmann::json& v, std::string* error) {
             // A value that is not a string ends in the refusal below, like an unknown word.
             std::string answer = v.is_string() ? v.get<std::string>() : "";
             if (answer == "grant") {
                 s.consentAnswer = ConsentAnswer::Grant;
             } else if (answer == "revoke") {
                 s.consentAnswer = ConsentAnswer::Revoke;
             } else if (answer == "none") {
                 s.consentAnswer = ConsentAnswer::None;
             } else {
                 if (error) *error = "expected \"grant\", \"revoke\" or \"none\"";
                 return false;
             }
             return true;
         }},
        {"interstitialSeconds", Seconds(&AdSimulatorSettings::interstitialSeconds)},
        {"rewardedSeconds", Seconds(&AdSimulatorSettings::rewardedSeconds)},
        {"headless", Flag(&AdSimulatorSettings::headless)},
        {"manualClose", Flag(&AdSimulatorSettings::manualClose)},
        {"watchEveryVideo", Flag(&AdSimulatorSettings::watchEveryVideo)},
        {"failNextShow", Flag(&AdSimulatorSettings::failNextShow)},
        {"withholdNextReward", Flag(&AdSimulatorSettings::withholdNextReward)},
        {"failNextConsentLoad", Flag(&AdSimulatorSettings::failNextConsentLoad)},
    };
    return keys;
}

}  // namespace

std::vector<std::string> AdSimulatorSettings::Keys() {
    std::vector<std::string> names;
    for (const Key& k : AllKeys())
        names.push_back(k.name);
    return names;
}

bool AdSimulatorSettings::SetValue(std::string_view key, const nlohmann::json& value, std::string* error) {
    for (const Key& k : AllKeys()) {
        if (key != k.name) continue;
        // The setter does not know its own name, so its text is collected here: fillRate with 2
        // gives `ad simulator setting "fillRate": expected a share from 0 to 1`.
        std::string what;
        if (!k.set(*this, value, &what)) return Fail(error, key, what);
        return true;
    }
    std::string known;
    for (const Key& k : AllKeys())
        known += (known.empty() ? "" : ", ") + std::string(k.name);
    return Fail(error, key, "no such setting; the settings are " + known);
}

bool AdSimulatorSettings::Set(std::string_view key, std::string_view text, std::string* error) {
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    // Lets plain words go without quotes: grant is taken as the string "grant". A rewardLabel of
    // 100 parses as a number and is refused, so it has to be given with JSON quotes.
    if (value.is_discarded()) value = std::string(text);
    return SetValue(key, value, error);
}

bool AdSimulatorSettings::ApplyJson(std::string_view text, std::string* error) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error) *error = "ad simulator settings: expected a JSON object";
        return false;
    }
    // Works on a copy, so one bad entry leaves all settings as they were: with a fillRate of 0.5
    // and a seed of -1, the fillRate is not applied either. Settings the object does not name keep
    // their present values.
    AdSimulatorSettings changed = *this;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!changed.SetValue(it.key(), it.value(), error)) return false;
    }
    *this = changed;
    return true;
}

bool AdSimulatorSettings::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the ad simulator settings " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Collected apart so that the path can be put in front of it.
    std::string inner;
    if (ApplyJson(text.str(), &inner)) return true;
    if (error) *error = path + ": " + inner;
    return false;
}

// Differs from LoadFile only in where the text comes from; a missing resource and bad content give
// different errors.
bool AdSimulatorSettings::LoadResource(std::string_view path, std::string* error) {
    std::shared_ptr<BytesAsset> asset = Resources::Load<BytesAsset>(path);
    if (!asset) {
        if (error) *error = "ad simulator settings not found: " + std::string(path);
        return false;
    }
    std::string inner;
    if (ApplyJson(asset->text(), &inner)) return true;
    if (error) *error = std::string(path) + ": " + inner;
    return false;
}

}  // namespace engine::platform
