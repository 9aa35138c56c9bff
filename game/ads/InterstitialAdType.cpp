/*
 * Names the interstitial event type unrelated to a level's outcome; other values give "?".
 */
#include "game/ads/InterstitialAdType.h"

namespace peckish {

const char* InterstitialAdTypeName(InterstitialAdType type) {
    switch (type) {
        case InterstitialAdType::noaction:
            return "noaction";
    }
    return "?";
}

}  // namespace peckish
