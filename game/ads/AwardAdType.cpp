/*
 * Maps a reward type to the name it is passed by; a value outside the enum gives "?".
 */
#include "game/ads/AwardAdType.h"

namespace peckish {

const char* AwardAdTypeName(AwardAdType type) {
    switch (type) {
        case AwardAdType::free:
            return "free";
        case AwardAdType::cut:
            return "cut";
    }
    return "?";
}

}  // namespace peckish
