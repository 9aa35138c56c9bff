/*
 * Converts identifier-set groups to names and back. The reverse lookup compares against the output
 * of the forward switch, so each spelling is kept in one place.
 */
#include "game/ads/AdsUnitsGroup.h"

namespace peckish::Assets::Script::Common::Ads {

const char* AdsUnitsGroupName(AdsUnitsGroup group) {
    switch (group) {
        case AdsUnitsGroup::Android:
            return "Android";
        case AdsUnitsGroup::IOS:
            return "IOS";
        case AdsUnitsGroup::Test:
            return "Test";
    }
    return "?";
}

std::optional<AdsUnitsGroup> AdsUnitsGroupFromName(std::string_view name) {
    // A group added to the enum must join this list too, or its name is not recognised.
    for (AdsUnitsGroup group : {AdsUnitsGroup::Android, AdsUnitsGroup::IOS, AdsUnitsGroup::Test}) {
        if (name == AdsUnitsGroupName(group)) return group;
    }
    return std::nullopt;
}

}  // namespace peckish::Assets::Script::Common::Ads
