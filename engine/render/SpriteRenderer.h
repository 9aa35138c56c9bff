#pragma once
// A sprite drawn in the world on its object's x-y plane, facing -z (towards a camera looking along
// +z): its size in units is its size in pixels divided by its pixels-per-unit, placed by its pivot.
// Always blended, so soft edges and cut-outs work; drawn from both sides.

#include "engine/render/Sprite.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer final : public Component {
public:
    AssetRef<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
    }
};

}  // namespace engine
