/*
 * Registers the network settings component and builds the mediation layer's network record from
 * its fields.
 */
#include "game/ads/AdNetworkSettings.h"

#include "engine/scene/Reflect.h"

namespace peckish::Assets::Script::Common::Ads {

ENGINE_COMPONENT_NAMED(AdNetworkSettings, "Assets.Script.Common.Ads.AdNetworkSettings", AdNetworkSettings);

engine::platform::MediatedNetwork AdNetworkSettings::Network() const {
    engine::platform::MediatedNetwork network;
    network.name = networkName;
    // Assignment by key, so a key listed twice keeps its last value.
    for (const AdNetworkOption& option : options)
        network.options[option.key] = option.value;
    return network;
}

}  // namespace peckish::Assets::Script::Common::Ads
