/*
 * Names the moments of an ad. CallBackUnit uses these names as the second half of its key, so
 * renaming one changes those keys too.
 */
#include "game/ads/CallBackType.h"

namespace peckish::Assets::Script::Common::Ads {

const char* CallBackTypeName(CallBackType type) {
    switch (type) {
        case CallBackType::Show:
            return "Show";
        case CallBackType::Complete:
            return "Complete";
        case CallBackType::Dismiss:
            return "Dismiss";
        case CallBackType::Failed:
            return "Failed";
        case CallBackType::Loaded:
            return "Loaded";
    }
    return "?";
}

}  // namespace peckish::Assets::Script::Common::Ads
