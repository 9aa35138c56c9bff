/*
 * Maps an ad kind to a fixed name; a value outside the four enumerators falls past the switch and
 * gives "?".
 */
#include "game/ads/ADType.h"

namespace peckish::Assets::Script::Common::Ads {

const char* ADTypeName(ADType type) {
    switch (type) {
        case ADType::Interstitial:
            return "Interstitial";
        case ADType::Incentivized:
            return "Incentivized";
        case ADType::Banner:
            return "Banner";
        case ADType::Native:
            return "Native";
    }
    return "?";
}

}  // namespace peckish::Assets::Script::Common::Ads
