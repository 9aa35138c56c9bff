#pragma once
// A directional light (the sun): it shines along its object's +z. The first enabled light is the
// scene's main light; it also carries the ambient light, a blend from `ambientGround` for surfaces
// facing down to `ambientSky` for surfaces facing up. With no light, the renderer uses a sun from
// the upper left behind the camera.

#include <glm/glm.hpp>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Light final : public Component {
public:
    static constexpr float kDefaultIntensity = 0.8f;
    static constexpr Color kDefaultAmbientSky{0.46f, 0.49f, 0.56f, 1};
    static constexpr Color kDefaultAmbientGround{0.26f, 0.24f, 0.23f, 1};

    Color color = Color::White();
    float intensity = kDefaultIntensity;
    Color ambientSky = kDefaultAmbientSky;
    Color ambientGround = kDefaultAmbientGround;
    bool shadows = true;  // casts shadows at quality levels that have them

    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("intensity", intensity);
        v("ambientSky", ambientSky);
        v("ambientGround", ambientGround);
        v("shadows", shadows);
    }
};

}  // namespace engine
