#pragma once
// Drives the ad service for the demo scene: initialises it, puts up a banner, loads a rewarded
// video and shows it as soon as it has loaded (a failed load is asked for again).

#include <string>

#include "engine/scene/Behaviour.h"

namespace engine::platform {

class AdDemo : public Behaviour {
public:
    std::string bannerUnit = "0123456789abcdef0123456789abcdef";
    std::string videoUnit = "fedcba9876543210fedcba9876543210";

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("bannerUnit", bannerUnit);
        v("videoUnit", videoUnit);
    }

private:
    void Unsubscribe();
    int m_initialized = 0, m_loaded = 0, m_failed = 0;
};

}  // namespace engine::platform
