/*
 * Reads the ad configuration from JSON text or from a content resource, and checks all of it
 * before any takes effect. LoadResource fetches the bytes and passes their text to Parse, which
 * fills a default-built copy key by key. Reader does the work on the identifier sets and words the
 * errors. The object itself is replaced only after the last check, so a failed read leaves the
 * previous configuration in use.
 */
#include "game/ads/AdsConfig.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"

namespace peckish::Assets::Script::Common::Ads {

namespace {

constexpr const char* kGroupKey = "_AdsUnitsGroup";
constexpr const char* kLocationKey = "LocationAware";

struct Reader {
    std::string_view source;
    std::string* error;

    // Returns false so a caller can report and leave in one statement. An empty path is left out;
    // source "Ads/AdConfig" and path "LocationAware" give "Ads/AdConfig: LocationAware: " and then
    // the message.
    bool Fail(const std::string& path, const std::string& message) const {
        if (error) *error = std::string(source) + ": " + (path.empty() ? "" : path + ": ") + message;
        return false;
    }

    // An empty array is accepted and clears the list; CheckSet decides later which list must have
    // entries.
    bool ReadList(const nlohmann::json& j, const std::string& path, std::vector<std::string>* out) const {
        if (!j.is_array()) return Fail(path, "expected a list of ad unit identifiers");
        std::vector<std::string> units;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string entry = path + "/" + std::to_string(i);
            if (!j[i].is_string()) return Fail(entry, "expected an ad unit identifier (a string)");
            std::string unit = j[i].get<std::string>();
            if (!AdsConfig::IsValidAdUnitId(unit))
                return Fail(
                    entry,
                    "\"" + unit + "\" is not an ad unit identifier (32 lowercase hexadecimal characters)");
            units.push_back(std::move(unit));
        }
        *out = std::move(units);
        return true;
    }

    bool ReadSet(const nlohmann::json& j, const std::string& path, AdsUnits* out) const {
        if (!j.is_object()) return Fail(path, "expected an object with the ad unit lists");
        // Starting from the set's current lists lets a list missing from the JSON keep its
        // default. The pointers below lead into this copy, so a failure halfway leaves *out alone.
        AdsUnits units = *out;
        const std::map<std::string, std::vector<std::string>*> lists{
            {"_bannerAdUnits", &units._bannerAdUnits},
            {"_interstitialAdUnits", &units._interstitialAdUnits},
            {"_rewardedRichMediaAdUnits", &units._rewardedRichMediaAdUnits},
            {"_rewardedVideoAdUnits", &units._rewardedVideoAdUnits},
        };
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto list = lists.find(it.key());
            if (list == lists.end()) return Fail(path + "/" + it.key(), "unknown key");
            if (!ReadList(it.value(), path + "/" + it.key(), list->second)) return false;
        }
        // Runs on the merged set, so an identifier that repeats one in a list left at its default
        // is refused too.
        if (!CheckSet(units, path)) return false;
        *out = std::move(units);
        return true;
    }

    // Each identifier once across the set's lists; an interstitial unit to initialise the service with.
    bool CheckSet(AdsUnits& units, const std::string& path) const {
        std::map<std::string, std::string> seen;  // identifier -> where it first appears
        std::string where;
        bool repeated = false;
        auto visit = [&](const char* name, std::vector<std::string>& list) {
            // Testing repeated here also ends the visits to the remaining lists at once, so the
            // message names the first repeat found.
            for (size_t i = 0; i < list.size() && !repeated; ++i) {
                const std::string entry = path + "/" + name + "/" + std::to_string(i);
                // emplace keeps the existing entry when the identifier is already there, so
                // it->second is still the path of its first appearance.
                auto [it, added] = seen.emplace(list[i], entry);
                if (!added) {
                    repeated = true;
                    where = entry + ": \"" + list[i] + "\" repeats " + it->second;
                }
            }
        };
        units.Fields(visit);
        if (repeated) {
            // Written without Fail because where already begins with the full path of the entry.
            if (error)
                *error = std::string(source) + ": " + where + "; each ad unit identifier may appear once";
            return false;
        }
        if (units._interstitialAdUnits.empty())
            return Fail(path + "/_interstitialAdUnits",
                        "the list is empty; a set needs an interstitial ad unit");
        return true;
    }
};

}  // namespace

// Uppercase digits are refused, so one identifier cannot appear in two spellings and pass the
// exact comparison in CheckSet.
bool AdsConfig::IsValidAdUnitId(std::string_view adUnitId) {
    return adUnitId.size() == 32 && std::all_of(adUnitId.begin(), adUnitId.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool AdsConfig::Parse(std::string_view text, std::string_view source, std::string* error) {
    Reader reader{source, error};
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return reader.Fail("", "not valid JSON");
    if (!j.is_object()) return reader.Fail("", "expected a JSON object");

    // Built from the defaults, not from *this, so reading a second text does not carry over values
    // from the first.
    AdsConfig parsed;
    const std::map<std::string, AdsUnits*> sets{
        {"adsUnits_Android", &parsed.adsUnits_Android},
        {"adsUnits_IOS", &parsed.adsUnits_IOS},
        {"adsUnits_Test", &parsed.adsUnits_Test},
    };
    // nlohmann::json iterates object keys in sorted order, so with several faults the one reported
    // first follows key order, not file order.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == kGroupKey) {
            // A value that is not a string becomes nullopt, sharing the error for an unknown name.
            std::optional<AdsUnitsGroup> group =
                value.is_string() ? AdsUnitsGroupFromName(value.get<std::string>()) : std::nullopt;
            if (!group) return reader.Fail(key, "expected \"Android\", \"IOS\" or \"Test\"");
            parsed._AdsUnitsGroup = *group;
        } else if (key == kLocationKey) {
            if (!value.is_boolean()) return reader.Fail(key, "expected true or false");
            parsed.LocationAware = value.get<bool>();
        } else if (auto set = sets.find(key); set != sets.end()) {
            if (!reader.ReadSet(value, key, set->second)) return false;
        } else {
            return reader.Fail(key, "unknown key");
        }
    }
    // Sets left out keep the record defaults, which must pass the same checks.
    for (const auto& [key, set] : sets) {
        // Sets present in the JSON were already checked by ReadSet.
        if (!j.contains(key) && !reader.CheckSet(*set, key)) return false;
    }
    *this = std::move(parsed);
    return true;
}

bool AdsConfig::LoadResource(std::string_view path, std::string* error) {
    std::shared_ptr<engine::BytesAsset> bytes = engine::Resources::Load<engine::BytesAsset>(path);
    if (!bytes) {
        if (error) *error = std::string(path) + ": the ad configuration was not found";
        return false;
    }
    return Parse(bytes->text(), path, error);
}

}  // namespace peckish::Assets::Script::Common::Ads
