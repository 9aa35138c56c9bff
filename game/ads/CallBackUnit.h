#pragma once
// A callback tied to one moment of one kind of ad ("IncentivizedComplete"). The game's ad flow does not
// use it; it is part of the ad framework.

#include <functional>
#include <string>

#include "game/ads/ADType.h"
#include "game/ads/CallBackType.h"

namespace peckish::Assets::Script::Common::Ads {

struct CallBackUnit {
    std::function<void()> _Action;
    ADType _AdType = ADType::Incentivized;
    CallBackType _CallBackType = CallBackType::Complete;

    // The ad type's name followed directly by the callback type's name.
    std::string _Key() const;
};

}  // namespace peckish::Assets::Script::Common::Ads
