/*
 * Builds a callback's key by joining two enum names with no separator.
 */
#include "game/ads/CallBackUnit.h"

namespace peckish::Assets::Script::Common::Ads {

std::string CallBackUnit::_Key() const {
    return std::string(ADTypeName(_AdType)) + CallBackTypeName(_CallBackType);
}

}  // namespace peckish::Assets::Script::Common::Ads
