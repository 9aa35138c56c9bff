/*
 * Names the level outcome behind an interstitial request; a value outside the enum gives "?"
 * instead of failing.
 */
#include "game/ads/InterstitialVideoAdType.h"

namespace peckish {

const char* InterstitialVideoAdTypeName(InterstitialVideoAdType type) {
    switch (type) {
        case InterstitialVideoAdType::success:
            return "success";
        case InterstitialVideoAdType::failed:
            return "failed";
    }
    return "?";
}

}  // namespace peckish
