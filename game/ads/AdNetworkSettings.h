#pragma once
// The settings of one mediated ad network, as a component on the mediation manager's object. While
// active and enabled, the network and its options go into the ad service's configuration.

#include <string>
#include <vector>

#include "engine/platform/AdMediation.h"
#include "engine/scene/Component.h"

namespace peckish::Assets::Script::Common::Ads {

struct AdNetworkOption {
    std::string key;
    std::string value;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("value", value);
    }
};

class AdNetworkSettings : public engine::Component {
public:
    std::string networkName;
    std::vector<AdNetworkOption> options;

    template <class V>
    void Fields(V& v) {
        v("networkName", networkName);
        v("options", options);
    }

    engine::platform::MediatedNetwork Network() const;
};

}  // namespace peckish::Assets::Script::Common::Ads
